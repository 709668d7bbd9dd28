// The angles of the 3-D axis frame.
#pragma once

namespace zelk::graph {

struct SinCos {
  float s, c;
};
// Sine and cosine of an angle in degrees; within 2.77e-5 degrees of a right
// angle (after folding into [0, 360)) they are exact.
SinCos exactAngle(float degrees);

}  // namespace zelk::graph
