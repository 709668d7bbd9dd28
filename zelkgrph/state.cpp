/*
 * Keeps the single Library object that library() hands out, and changes its current GraphState
 * when the plot device library sends a window code. attachLibrary puts everything at defaults,
 * then registers windowHook, which passes each known code on to a reset, save or restore.
 */
#include "state.h"

#include "plotter.h"
#include "view3d.h"
#include "zelkwin.h"

namespace zelk::graph {
namespace {
Library lib;
bool validWindow(int32_t window) {
  return window >= 0 && window < kWindowCount;
}
}  // namespace

void Strokes::reset() {
  *this = Strokes{};
}
void LineSymbols::reset() {
  *this = LineSymbols{};
}
void Heights3d::reset() {
  *this = Heights3d{};
}
void View3dState::reset() {
  *this = View3dState{};
  // The assignment above leaves a null projection and zero divisors, so the plain view must be put
  // in after it.
  view = plainView();
  projection = projectAtHeight;
}
void SurfaceState::reset() {
  *this = SurfaceState{};
}
void PolygonTest::reset() {
  *this = PolygonTest{};
}

void Library::reset() {
  for (auto& record : saved) record.reset();
  strokes.reset();
  view3d.reset();
  surface.reset();
  polygon.reset();
  resetWindow();
}

void Library::resetWindow() {
  state = GraphState{};
  heights.reset();
  lineSymbols.reset();
}

void Library::save(int32_t window) {
  if (!validWindow(window)) return;
  auto& record = saved[size_t(window)];
  // Allocated at a window's first save and overwritten by later ones; a null record means never
  // saved.
  if (!record) record = std::make_unique<GraphState>();
  *record = state;
}

void Library::restore(int32_t window) {
  if (!validWindow(window)) return;
  const auto& record = saved[size_t(window)];
  // Heights and line symbols are not in the record, so they keep their present values through a
  // restore.
  state = record ? *record : GraphState{};
}

Library& library() {
  return lib;
}

void windowHook(int32_t window, int32_t code) {
  switch (code) {
    case ZELK_GRAPH_RESET:
      lib.resetWindow();
      break;
    case ZELK_GRAPH_SAVE:
      lib.save(window);
      break;
    case ZELK_GRAPH_RESTORE:
      lib.restore(window);
      break;
    default:
      break;
  }
}

void attachLibrary() {
  lib.reset();
  attachWindowHook(windowHook);
}

}  // namespace zelk::graph
