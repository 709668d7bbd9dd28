// Hidden-line surfaces read from the recording fake.
#include <cmath>
#include <vector>

#include "fake_plotter.h"
#include "zelkgrph.h"

namespace zelk::graph::test {
namespace {

class SurfaceTest : public GraphTest {};

TEST_F(SurfaceTest, Placeholder) {}

}  // namespace
}  // namespace zelk::graph::test
