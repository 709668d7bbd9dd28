/* Measurements with their errors, a model through them, grid lines and a
 * legend on two frames: the counts of a decaying sample on a semi-log frame
 * (Poisson errors) and a spectrum on a log-log frame (errors in frequency
 * and amplitude). */
#include "errorbar_page.h"

#include <math.h>

#include "zelkgrph.h"
#include "zelkwin.h"

#define NT 13
#define NF 12
#define NM 60

/* A fixed scatter in [-1, 1], the same on every run. */
static float scatter(int i) {
  float s = sinf(12.9898f * (float)i + 78.233f) * 43758.547f;
  return 2 * (s - floorf(s)) - 1;
}

static void text(float x, float y, float height, const char* s, int n) {
  SYMBOL(x, y, height, s, 0, n);
}

static void decayFrame(void) {
  /* Each array has room for the two scale values after its data. */
  float t[NT + 2], counts[NT + 2], error[NT + 2];
  float tm[NM + 2], model[NM + 2];
  const float tau = 3.2f;
  for (int i = 0; i < NT; ++i) {
    t[i] = (float)i;
    const float expected = 1500 * expf(-t[i] / tau);
    counts[i] = expected + 1.2f * sqrtf(expected) * scatter(i);
    error[i] = sqrtf(counts[i]);
  }
  for (int i = 0; i < NM; ++i) {
    tm[i] = 12.0f * (float)i / (NM - 1);
    model[i] = 1500 * expf(-tm[i] / tau);
  }
  /* Hours along 12 cm from 0; counts over three decades from 10 up 10 cm. */
  t[NT] = tm[NM] = 0;
  t[NT + 1] = tm[NM + 1] = 1;
  counts[NT] = model[NM] = 10;
  counts[NT + 1] = model[NM + 1] = 0.3f;

  NEWPEN(0);
  AXISGRID(10, 1100, 0);
  AXIS(0, 0, "Time (h)", -8, 12, 0, 0, 1);
  AXISGRID(12, 1100, 1);
  LGAXS(0, 0, "Counts per minute", 17, 10, 90, 10, 0.3f);
  AXISGRID(0, 0, 0);

  NEWPEN(4);
  ERRBARY(t, counts, error, 0, NT, 1, 0.25f, 1);
  MARKSIZE(0.25f);
  LOGLINE(t, counts, NT, 1, -1, 1, 1); /* squares alone, y logarithmic */
  NEWPEN(1);
  STYLE(2, 1, 0);
  LOGLINE(tm, model, NM, 1, 0, 0, 1);
  STYLE(1, 1, 0);

  NEWPEN(0);
  {
    const char labels[] = "measured       model, 3.2 h   ";
    const int32_t pens[] = {401, 102}, types[] = {-1, 0}, symbols[] = {1, 0};
    LEGEND(6.2f, 7.9f, 0.35f, labels, 15, 2, pens, types, symbols);
  }
  text(0, 10.6f, 0.45f, "Decay of a sample", 17);
}

static void spectrumFrame(void) {
  float f[NF + 2], amplitude[NF + 2], df[NF + 2], da[NF + 2];
  float fm[NM + 2], model[NM + 2];
  const float corner = 3;
  for (int i = 0; i < NF; ++i) {
    f[i] = 0.15f * powf(10.0f, 2.6f * (float)i / (NF - 1));
    const float expected = 1 / (1 + (f[i] / corner) * (f[i] / corner));
    amplitude[i] = expected * (1 + 0.15f * scatter(100 + i));
    df[i] = 0.12f * f[i];
    da[i] = 0.2f * amplitude[i];
  }
  for (int i = 0; i < NM; ++i) {
    fm[i] = 0.1f * powf(10.0f, 3.0f * (float)i / (NM - 1));
    model[i] = 1 / (1 + (fm[i] / corner) * (fm[i] / corner));
  }
  /* Three decades of frequency over 10 cm, four of amplitude over 10. */
  f[NF] = fm[NM] = 0.1f;
  f[NF + 1] = fm[NM + 1] = 0.3f;
  amplitude[NF] = model[NM] = 1e-4f;
  amplitude[NF + 1] = model[NM + 1] = 0.4f;

  NEWPEN(0);
  AXISGRID(10, -1001, 1);
  LGAXS(0, 0, "Frequency (Hz)", -14, 10, 0, 0.1f, 0.3f);
  AXISGRID(10, -1001, 1);
  LGAXS(0, 0, "Amplitude", 9, 10, 90, 1e-4f, 0.4f);
  AXISGRID(0, 0, 0);

  NEWPEN(2);
  STYLE(2, 1, 0);
  LOGLINE(fm, model, NM, 1, 0, 0, 0);
  STYLE(1, 1, 0);
  NEWPEN(13);
  ERRBARX(f, amplitude, df, 0, NF, 1, 0.2f, 0);
  ERRBARY(f, amplitude, da, 0, NF, 1, 0.2f, 0);
  MARKSIZE(0.3f);
  LOGLINE(f, amplitude, NF, 1, -1, 2, 0); /* triangles alone */
  MARKSIZE(0);

  NEWPEN(0);
  {
    const char labels[] = "spectrum  corner 3 Hz";
    const int32_t pens[] = {1301, 202}, types[] = {-1, 0}, symbols[] = {2, 0};
    LEGEND(0.4f, 0.4f, 0.35f, labels, 10, 2, pens, types, symbols);
  }
  text(0, 10.6f, 0.45f, "A corner frequency", 18);
}

void drawErrorBarPage(void) {
  SETAXIS(0.3f, 0.4f, 0.22f, 0.2f, -1); /* whole numbers */
  PLOT(2.5f, 3, -3);
  decayFrame();
  PLOT(14, 0, -3);
  spectrumFrame();
  PLOT(-16.5f, -3, -3);
  NEWPEN(0);
  text(2.5f, 15.6f, 0.6f, "Error bars, legends and grid lines", 34);
}
