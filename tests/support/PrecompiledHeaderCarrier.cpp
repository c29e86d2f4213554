// The program that carries the test suites' one precompiled GoogleTest/GoogleMock header; it does nothing.
int main() { return 0; }
