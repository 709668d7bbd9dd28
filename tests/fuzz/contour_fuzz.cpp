// Contour levels and maps on any grid: CLEVELS into its 51 levels, CONTOUR
// and CONTOURD with level tables of exactly nlev entries, CONTOURF with
// nlev levels (sorted or not) and nlev + 1 colours and COLORBAR of them,
// flat and in the 3-D view.
#include <algorithm>

#include "graph_fuzz.h"
#include "zelkgrph.h"

using namespace zelk::graph::fuzz;

// Builds one grid from the input, then runs up to six operations on it. A view set by WINDOW3D and
// POS3D stays in the library, so contour calls later in the same input run under it, until the
// next Run resets it. Only the level count from CLEVELS is checked here; bad drawing coordinates
// trap in the plotter.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Run run;
  Input in(data, size);
  // Rows may be padded: nx = 14 with idim = 16 leaves two values per row that belong to the array
  // but not to the map.
  const int32_t nx = in.size(1, 14), ny = in.size(1, 14), idim = nx + in.size(0, 2);
  std::vector<float> z = in.reals(size_t(idim) * size_t(ny));
  for (int32_t op = 0; op < 6 && in.more(); ++op) {
    switch (in.byte() % 5) {
      case 0: {
        std::vector<float> clev(51);
        // Starts outside the accepted range of 0 to 51, so a call that never sets it traps below.
        int32_t nlev = -1;
        CLEVELS(z.data(), idim, ny, nx, ny, in.real(), clev.data(), &nlev);
        if (nlev < 0 || nlev > 51) __builtin_trap();
        break;
      }
      case 1:
        WINDOW3D(0, 0, in.real(), 0, 0, in.real(), in.real(), in.real(), in.real(), in.real(),
                 in.real(), in.real());
        POS3D(in.code(0, 3), in.real());
        break;
      case 2: {
        const int32_t nlev = in.size(0, 8);
        std::vector<float> clev = in.reals(static_cast<size_t>(nlev));
        if (in.byte() % 2) std::sort(clev.begin(), clev.end());
        // Eight levels need nine colours, and zero levels still need one.
        std::vector<int32_t> rgb(static_cast<size_t>(nlev) + 1);
        for (int32_t& c : rgb) c = in.code(-1, 0xFFFFFF);
        const float x0 = in.real(), y0 = in.real(), x1 = in.real(), y1 = in.real();
        CONTOURF(z.data(), idim, ny, nx, ny, x0, y0, x1, y1, clev.data(), nlev, rgb.data());
        const std::string title = in.text(12);
        const int32_t count = int32_t(title.size()) * (in.byte() % 2 ? 1 : -1);
        // Takes the same corners, levels and colours as the CONTOURF call above.
        COLORBAR(x0, y0, title.data(), count, x1, y1, in.code(0, 1), clev.data(), rgb.data(), nlev);
        break;
      }
      default: {
        const int32_t nlev = in.size(0, 6);
        const std::vector<float> clev = in.reals(static_cast<size_t>(nlev));
        // Both tables have exactly nlev entries, so an index of nlev is already out of bounds.
        std::vector<int32_t> ndec(static_cast<size_t>(nlev)), ipen(static_cast<size_t>(nlev));
        for (int32_t k = 0; k < nlev; ++k)
          ndec[size_t(k)] = in.code(-3, 4), ipen[size_t(k)] = in.code(-1200, 1200);
        const float x0 = in.real(), y0 = in.real(), x1 = in.real(), y1 = in.real(), hgt = in.real();
        const int32_t nsmth = in.code(0, 12);
        if (in.byte() % 2)
          CONTOUR(z.data(), idim, ny, nx, ny, x0, y0, x1, y1, clev.data(), ndec.data(), ipen.data(),
                  nlev, hgt, nsmth);
        else
          CONTOURD(z.data(), idim, ny, nx, ny, x0, y0, x1, y1, clev.data(), ndec.data(),
                   ipen.data(), nlev, hgt, in.code(1, 16), nsmth);
        break;
      }
    }
  }
  return 0;
}
