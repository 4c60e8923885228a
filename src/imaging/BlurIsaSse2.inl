// SSE2 (128-bit vectors) for the blur engines; see BlurEngine.inl for what
// each operation means. Included inside an anonymous namespace of a file
// built with at least -msse2.

struct IsaSse2 {
    using I = __m128i;
    using D = __m128d;
    using C = __m128i;
    static constexpr int kLanes = 4;
    static constexpr int kDLanes = 2;
    static constexpr int kUnroll = 4;

    static I Load(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(int32_t* p, I v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static I Set1(int32_t v) { return _mm_set1_epi32(v); }
    static I Add(I a, I b) { return _mm_add_epi32(a, b); }
    static I And(I a, I b) { return _mm_and_si128(a, b); }
    static I Or(I a, I b) { return _mm_or_si128(a, b); }
    static I Madd(I a, I b) { return _mm_madd_epi16(a, b); }
    static I Shl16(I a) { return _mm_slli_epi32(a, 16); }
    static I Sar16(I a) { return _mm_srai_epi32(a, 16); }
    static I Shl6(I a) { return _mm_slli_epi32(a, 6); }
    static C Count(int n) { return _mm_cvtsi32_si128(n); }
    static I Sar(I a, C n) { return _mm_sra_epi32(a, n); }
    static I LoadBytes(const uint8_t* p)
    {
        int32_t v;
        std::memcpy(&v, p, 4);
        const __m128i z = _mm_setzero_si128();
        return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(v), z), z);
    }
    static void StoreBytes(uint8_t* p, I v)
    {
        const __m128i w = _mm_packs_epi32(v, v);
        const int32_t b = _mm_cvtsi128_si32(_mm_packus_epi16(w, w));
        std::memcpy(p, &b, 4);
    }

    static I Zero() { return _mm_setzero_si128(); }
    static I LoadBytes16(const uint8_t* p)
    {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
    }
    static I Load16(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store16(int16_t* p, I v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static I Add16(I a, I b) { return _mm_add_epi16(a, b); }
    static I UnpackLo16(I a, I b) { return _mm_unpacklo_epi16(a, b); }
    static I UnpackHi16(I a, I b) { return _mm_unpackhi_epi16(a, b); }
    static I Packs32(I a, I b) { return _mm_packs_epi32(a, b); }
    static void StoreBytes16(uint8_t* p, I v)
    {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v));
    }
    static void StoreBytes16Part(uint8_t* p, I v, int n)
    {
        alignas(16) uint8_t tmp[16];
        StoreBytes16(tmp, v);
        std::memcpy(p, tmp, size_t(n));
    }

    static D ZeroD() { return _mm_setzero_pd(); }
    static D LoadD(const double* p) { return _mm_loadu_pd(p); }
    static void StoreD(double* p, D v) { _mm_storeu_pd(p, v); }
    static D Set1D(double v) { return _mm_set1_pd(v); }
    static D AddD(D a, D b) { return _mm_add_pd(a, b); }
    static D MulD(D a, D b) { return _mm_mul_pd(a, b); }
    static D LoadBytesD(const uint8_t* p) { return _mm_set_pd(double(p[1]), double(p[0])); }
    static void StoreTrunc(int32_t* p, D v)
    {
        v = _mm_max_pd(_mm_min_pd(v, _mm_set1_pd(255.0)), _mm_setzero_pd());
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_cvttpd_epi32(v));
    }
};
