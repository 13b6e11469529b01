// Empty: the translation unit of the test programs' precompiled header (tests/CMakeLists.txt).
