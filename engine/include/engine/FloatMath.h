#pragma once
// The simulation's sine, cosine and arc tangents: the same bits in every build and on every machine.
//
// The C libraries of the desktop and of the browser compute sinf, cosf and atan2f each in their own
// way, and a last-bit difference in a body's rotation is enough for a replay to drift. These are
// made of IEEE-754 double operations only (+, -, *, / and comparisons, every one correctly rounded on
// every target; the engine is compiled with -ffp-contract=off so none is fused), and round once to
// float at the end: the float results are the correctly rounded ones except, rarely, within a
// hair of a halfway case, so never more than one unit in the last place from the true value.
//
// The executable also takes these as its C library's sinf, cosf, sincosf and atan2f (the engine's
// LibmSubstitutes.c), so that the physics library's own calls reach them too.

#include <cstdint>

namespace engine::fmath {

float Sin(float x);
float Cos(float x);
void SinCos(float x, float& s, float& c);
/// The angle of (x, y) in radians, in [-pi, pi], with the C library's signed zeros and infinities.
float Atan2(float y, float x);
/// Double-precision arc tangent of y / x (a few units in the last place of a double).
double Atan2(double y, double x);
/// Double-precision arc sine; NaN outside [-1, 1].
double Asin(double x);

}  // namespace engine::fmath

// What LibmSubstitutes.c calls: plain C names for the functions above.
extern "C" {
float twinfall_sinf(float x);
float twinfall_cosf(float x);
void twinfall_sincosf(float x, float* s, float* c);
float twinfall_atan2f(float y, float x);
}
