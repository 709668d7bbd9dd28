// Hidden-line surfaces and the 3-D view on any grid and page: SURFACE,
// SURFACED and SURF4 with a horizon array of exactly 2 NC integers (NC by
// the header's formula, the last fit's for a call that keeps the view),
// then LINE3D, CANSEE3D, TEXTANG3D and AXIS3D against it.
#include "graph_fuzz.h"
#include "zelkgrph.h"

using namespace zelk::graph::fuzz;

namespace {

constexpr int32_t kMostColumns = 100000;

int32_t columnsOf(float xpmin, float xpmax, int32_t q) {
  const double v = (xpmax - xpmin) * 26.0 / q + 0.5;
  return (v >= 0 && v < 1e7) ? int32_t(v) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Run run;
  Input in(data, size);
  const int32_t nx = in.size(1, 12), ny = in.size(1, 12), idim = nx + in.size(0, 2);
  const std::vector<float> z = in.reals(size_t(idim) * size_t(ny)),
                           c = in.reals(size_t(idim) * size_t(ny));
  int32_t quality = 1, lastColumns = 0;
  std::vector<int32_t> ihor;
  for (int32_t op = 0; op < 6 && in.more(); ++op) {
    switch (in.byte() % 5) {
      case 0: {
        const int32_t q = in.code(1, 6);
        MSQUAL(q);
        if (q > 0) quality = q;
        const int32_t n = in.size(0, 5);
        std::vector<int32_t> pens(static_cast<size_t>(n));
        for (int32_t& p : pens) p = in.code(-2, 9);
        const std::vector<float> levels = in.reals(static_cast<size_t>(n));
        SURFLEVEL(pens.data(), levels.data(), n);
        SURFCOL(in.code(-1, 9), in.code(-1, 9), in.code(-1, 9), in.code(-1, 9));
        break;
      }
      case 1: {
        float w[12];
        for (float& r : w) r = in.real();
        WINDOW3D(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11]);
        lastColumns = columnsOf(w[8], w[10], quality);
        ihor.assign(size_t(2) * size_t(lastColumns), in.byte());
        break;
      }
      case 2: {
        const std::string label = in.text(90);
        TEXTANG3D(in.real(), in.real());
        SCALE3D(in.real(), in.real(), in.real(), in.real());
        AXIS3D(in.real(), in.real(), in.real(), label.data(),
               int32_t(label.size()) * (in.byte() % 2 ? 1 : -1), in.real(), in.real(), in.real(),
               in.real(), in.real());
        break;
      }
      case 3: {
        int32_t see = 0, colour = 0;
        for (int32_t k = 0; k < 3 && in.more(); ++k) {
          LINE3D(in.real(), in.real(), in.real(), in.real(), in.real(), in.real(), ihor.data(), 0);
          CANSEE3D(in.real(), in.real(), in.real(), ihor.data(), &see, &colour);
        }
        break;
      }
      default: {
        const float az = in.real(), el = in.real(), xpmin = in.real(), ypmin = in.real();
        const float xpmax = in.real(), ypmax = in.real(), zbase = in.real();
        const int32_t kind = in.byte() % 3, ndiv = in.code(0, 17);
        const int32_t iskirt = in.code(0, 3), imesh = in.code(0, 6), ibox = in.code(0, 1);
        const int32_t itop = in.code(0, 3), iedge = in.code(0, 3);
        const int32_t ikeep = in.byte() % 4 == 0;
        // The view is fitted, and the raster with it, only to a grid that
        // can be drawn.
        const bool fits = !ikeep && nx >= 2 && ny >= 2;
        const int32_t columns = fits ? columnsOf(xpmin, xpmax, quality) : lastColumns;
        if (fits) lastColumns = columns;
        // The work grows with the raster's width times the lines drawn: a
        // page wider than this is a larger job, not a different one.
        if (columns > kMostColumns) break;
        ihor.assign(size_t(2) * size_t(columns), in.byte());
        std::vector<float> corn(16);
        if (kind == 0)
          SURFACE(z.data(), idim, ny, nx, ny, az, el, xpmin, ypmin, xpmax, ypmax, iskirt, imesh,
                  ikeep, ibox, zbase, itop, iedge, ihor.data(), corn.data());
        else if (kind == 1)
          SURFACED(z.data(), idim, ny, nx, ny, az, el, xpmin, ypmin, xpmax, ypmax, ndiv, iskirt,
                   imesh, ikeep, ibox, zbase, itop, iedge, ihor.data(), corn.data());
        else
          SURF4(z.data(), c.data(), idim, ny, nx, ny, az, el, xpmin, ypmin, xpmax, ypmax, iskirt,
                imesh, ikeep, ibox, zbase, itop, iedge, ihor.data(), corn.data());
        break;
      }
    }
  }
  return 0;
}
