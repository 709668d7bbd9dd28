// The hidden-line surfaces: the view fit, the passes over a mesh, skirts,
// the corner table and the base box, shared by SURFACE, SURF4 and SURFACED.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "grid.h"
#include "state.h"

namespace zelk::graph {

// Heights of the lines of one family made on demand: node k of line t.
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual float at(int32_t t, int32_t k) const = 0;
  // The pass has reached line t: lines before it are not read again.
  virtual void advance(int32_t t) const = 0;
};

// A grid of heights (and of colour values for SURF4) whose node (i, j)
// stands at x0 + (i - 1) dx, y0 + (j - 1) dy. With lines set, the heights
// come from there (only for lines of the pass family, z giving the shape).
struct Mesh {
  GridView z;
  const float* c = nullptr;  // same layout as z
  float x0 = 1, dx = 1, y0 = 1, dy = 1;
  const LineSource* lines = nullptr;

  // Lines of family 1 run along x (fixed j), of family 2 along y (fixed i).
  int32_t lineCount(int32_t family) const { return family == 1 ? z.ny : z.nx; }
  int32_t nodeCount(int32_t family) const { return family == 1 ? z.nx : z.ny; }
};

// The arguments every drawing call shares.
struct SurfaceCall {
  float az, el;
  float xpmin, ypmin, xpmax, ypmax;
  int32_t iskirt, imesh, ikeep, ibox;
  float zbase;
  int32_t itop, iedge;
  int32_t* ihor;
  float* corn;
};

// Whether a grid can be drawn at all: two nodes along each side, its rows
// holding its x nodes.
bool drawableGrid(const float* z, int32_t idim, int32_t nx, int32_t ny);

// Fits the view to the grid (unless the call keeps it) and gives the base
// height ZB; nullopt when nothing can be drawn through the raster.
std::optional<float> prepareSurface(const GridView& z, const SurfaceCall& call);

// The meshes a pass visits front to back: the whole grid, or the refined
// bands of SURFACED.
class MeshSource {
 public:
  // A mesh of the pass and the range of its lines, in pass order, that the
  // pass draws from it; the mesh may hold lines beyond that range, which
  // cross pieces reach. The last mesh ends the pass.
  using Visit = std::function<void(const Mesh& m, int32_t from, int32_t to, bool last)>;
  // A mesh and the one line of it that is a boundary line.
  using Line = std::function<void(const Mesh& m, int32_t line)>;

  virtual ~MeshSource() = default;
  virtual void visit(int32_t family, bool ascending, const Visit& each) const = 0;
  // The line of family f at input index k.
  virtual void boundary(int32_t family, int32_t k, const Line& each) const = 0;
  virtual int32_t inputLines(int32_t family) const = 0;
};

// The passes, and the base box after them.
void drawSurface(const MeshSource& source, const SurfaceCall& call, float zb);

// The whole grid as one mesh.
class WholeGrid : public MeshSource {
 public:
  explicit WholeGrid(Mesh m) : m_(m) {}
  void visit(int32_t family, bool ascending, const Visit& each) const override;
  void boundary(int32_t, int32_t k, const Line& each) const override { each(m_, k); }
  int32_t inputLines(int32_t family) const override { return m_.lineCount(family); }

 private:
  Mesh m_;
};

}  // namespace zelk::graph
