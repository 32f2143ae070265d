// The translation unit that the tests' shared precompiled header is built
// with; it holds no code of its own.
