// AVX-512 F and BW (512-bit vectors) for the blur engines; see
// BlurEngine.inl for what each operation means. Included inside an
// anonymous namespace of a file built with -mavx512f -mavx512bw.

struct IsaAvx512 {
    using I = __m512i;
    using D = __m512d;
    using C = __m128i;
    static constexpr int kLanes = 16;
    static constexpr int kDLanes = 8;
    static constexpr int kUnroll = 4;

    static I Load(const int32_t* p) { return _mm512_loadu_si512(p); }
    static void Store(int32_t* p, I v) { _mm512_storeu_si512(p, v); }
    static I Set1(int32_t v) { return _mm512_set1_epi32(v); }
    static I Add(I a, I b) { return _mm512_add_epi32(a, b); }
    static I And(I a, I b) { return _mm512_and_si512(a, b); }
    static I Or(I a, I b) { return _mm512_or_si512(a, b); }
    static I Madd(I a, I b) { return _mm512_madd_epi16(a, b); }
    static I Shl16(I a) { return _mm512_slli_epi32(a, 16); }
    static I Sar16(I a) { return _mm512_srai_epi32(a, 16); }
    static I Shl6(I a) { return _mm512_slli_epi32(a, 6); }
    static C Count(int n) { return _mm_cvtsi32_si128(n); }
    static I Sar(I a, C n) { return _mm512_sra_epi32(a, n); }
    static I LoadBytes(const uint8_t* p)
    {
        return _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static void StoreBytes(uint8_t* p, I v)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm512_cvtepi32_epi8(v));
    }

    static I Zero() { return _mm512_setzero_si512(); }
    static I LoadBytes16(const uint8_t* p)
    {
        return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    }
    static I Load16(const int16_t* p) { return _mm512_loadu_si512(p); }
    static void Store16(int16_t* p, I v) { _mm512_storeu_si512(p, v); }
    static I Add16(I a, I b) { return _mm512_add_epi16(a, b); }
    static I UnpackLo16(I a, I b) { return _mm512_unpacklo_epi16(a, b); }
    static I UnpackHi16(I a, I b) { return _mm512_unpackhi_epi16(a, b); }
    static I Packs32(I a, I b) { return _mm512_packs_epi32(a, b); }
    static void StoreBytes16(uint8_t* p, I v)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_cvtepi16_epi8(v));
    }
    static void StoreBytes16Part(uint8_t* p, I v, int n)
    {
        const __m512i b = _mm512_castsi256_si512(_mm512_cvtepi16_epi8(v));
        _mm512_mask_storeu_epi8(p, __mmask64((uint64_t(1) << n) - 1), b);
    }

    static D ZeroD() { return _mm512_setzero_pd(); }
    static D LoadD(const double* p) { return _mm512_loadu_pd(p); }
    static void StoreD(double* p, D v) { _mm512_storeu_pd(p, v); }
    static D Set1D(double v) { return _mm512_set1_pd(v); }
    static D AddD(D a, D b) { return _mm512_add_pd(a, b); }
    static D MulD(D a, D b) { return _mm512_mul_pd(a, b); }
    static D LoadBytesD(const uint8_t* p)
    {
        return _mm512_cvtepi32_pd(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    }
    static void StoreTrunc(int32_t* p, D v)
    {
        v = _mm512_max_pd(_mm512_min_pd(v, _mm512_set1_pd(255.0)), _mm512_setzero_pd());
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_cvttpd_epi32(v));
    }
};
