/* The simulation's sine, cosine and arc tangent (engine/FloatMath.h) in place of the C library's,
 * for the whole program: the physics library's calls (a shared library on the desktop, linked in on
 * the web) bind to these definitions in the executable, so a body turns by the same bits in every
 * build. engine/CMakeLists.txt makes every program that links the engine take this file. */

float twinfall_sinf(float x);
float twinfall_cosf(float x);
void twinfall_sincosf(float x, float* s, float* c);
float twinfall_atan2f(float y, float x);

float sinf(float x) { return twinfall_sinf(x); }
float cosf(float x) { return twinfall_cosf(x); }
void sincosf(float x, float* s, float* c) { twinfall_sincosf(x, s, c); }
float atan2f(float y, float x) { return twinfall_atan2f(y, x); }
