// AVX2 (256-bit vectors) for the blur engines; see BlurEngine.inl for what
// each operation means. Included inside an anonymous namespace of a file
// built with at least -mavx2.

struct IsaAvx2 {
    using I = __m256i;
    using D = __m256d;
    using C = __m128i;
    static constexpr int kLanes = 8;
    static constexpr int kDLanes = 4;
    static constexpr int kUnroll = 4;

    static I Load(const int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(int32_t* p, I v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static I Set1(int32_t v) { return _mm256_set1_epi32(v); }
    static I Add(I a, I b) { return _mm256_add_epi32(a, b); }
    static I And(I a, I b) { return _mm256_and_si256(a, b); }
    static I Or(I a, I b) { return _mm256_or_si256(a, b); }
    static I Madd(I a, I b) { return _mm256_madd_epi16(a, b); }
    static I Shl16(I a) { return _mm256_slli_epi32(a, 16); }
    static I Sar16(I a) { return _mm256_srai_epi32(a, 16); }
    static I Shl6(I a) { return _mm256_slli_epi32(a, 6); }
    static C Count(int n) { return _mm_cvtsi32_si128(n); }
    static I Sar(I a, C n) { return _mm256_sra_epi32(a, n); }
    static I LoadBytes(const uint8_t* p)
    {
        return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    }
    static void StoreBytes(uint8_t* p, I v)
    {
        // Saturate to 16 then 8 bits within each 128-bit half, then gather
        // the two halves' four bytes.
        const __m256i w = _mm256_packs_epi32(v, v);
        const __m256i b = _mm256_packus_epi16(w, w);
        const __m128i lo = _mm256_castsi256_si128(b), hi = _mm256_extracti128_si256(b, 1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi32(lo, hi));
    }

    static I Zero() { return _mm256_setzero_si256(); }
    static I LoadBytes16(const uint8_t* p)
    {
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static I Load16(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store16(int16_t* p, I v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static I Add16(I a, I b) { return _mm256_add_epi16(a, b); }
    static I UnpackLo16(I a, I b) { return _mm256_unpacklo_epi16(a, b); }
    static I UnpackHi16(I a, I b) { return _mm256_unpackhi_epi16(a, b); }
    static I Packs32(I a, I b) { return _mm256_packs_epi32(a, b); }
    static void StoreBytes16(uint8_t* p, I v)
    {
        const __m256i b = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(b));
    }
    static void StoreBytes16Part(uint8_t* p, I v, int n)
    {
        alignas(16) uint8_t tmp[16];
        StoreBytes16(tmp, v);
        std::memcpy(p, tmp, size_t(n));
    }

    static D ZeroD() { return _mm256_setzero_pd(); }
    static D LoadD(const double* p) { return _mm256_loadu_pd(p); }
    static void StoreD(double* p, D v) { _mm256_storeu_pd(p, v); }
    static D Set1D(double v) { return _mm256_set1_pd(v); }
    static D AddD(D a, D b) { return _mm256_add_pd(a, b); }
    static D MulD(D a, D b) { return _mm256_mul_pd(a, b); }
    static D LoadBytesD(const uint8_t* p)
    {
        int32_t v;
        std::memcpy(&v, p, 4);
        return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(v)));
    }
    static void StoreTrunc(int32_t* p, D v)
    {
        v = _mm256_max_pd(_mm256_min_pd(v, _mm256_set1_pd(255.0)), _mm256_setzero_pd());
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_cvttpd_epi32(v));
    }
};
