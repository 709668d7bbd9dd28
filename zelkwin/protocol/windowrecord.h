/* The per-window plot state, shared by the plot device library and the window
 * shell. The shell allocates a record zero-filled when it creates a plot
 * window, copies it byte for byte around printing and metafile output, and
 * frees it when the window is destroyed; the library keeps only a pointer.
 *
 * One packed structure: keep the fields in this order. Pixels are page pixels,
 * before the surface mapping, unless a comment says otherwise. */
#ifndef ZELK_WINDOWRECORD_H
#define ZELK_WINDOWRECORD_H

#include <stdint.h>
#include <stdio.h>

#include "zelkwin.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

/* A graph axis as FRAMEAXIS keeps it: page centimetres (plot units at
 * factor 1 from the page's corner) of its ends along its direction, and the
 * values there (a logarithmic axis: their exponents). */
typedef struct ZelkFrameAxis {
  float start, end;
  float valueStart, valueEnd;
  int32_t kind; /* 0 none, 1 linear, 2 logarithmic */
} ZelkFrameAxis;

enum { ZELK_FRAME_NONE = 0, ZELK_FRAME_LINEAR = 1, ZELK_FRAME_LOG = 2 };

struct WindowRecord {
  float pageScale;                   /* min(1/(wx1-wx0+1e-5), 1/(wy1-wy0+1e-5)) / factor */
  int32_t fillSlot;                  /* brush-cache slot of the current fill pattern */
  int32_t bkModeSet;                 /* background mode last set: 1 transparent, 2 opaque */
  int32_t fillBkMode;                /* background mode the fill pattern needs */
  int32_t fillColour;                /* colour index of the fill pattern */
  int32_t fillBkColour;              /* its background colour index; negative: transparent */
  void* shellWindow;                 /* the shell's plot window object (shell only) */
  int32_t centreText;                /* texts centred on their point */
  float scale;                       /* surface scale */
  float originX, originY;            /* surface offsets added after scaling, pixels */
  float shiftX, shiftY;              /* translation added before scaling */
  int32_t clientWidth, clientHeight; /* drawing area of the surface, pixels */
  int32_t zoomAllowed;               /* rubber-band zoom allowed (WCANZOOM) */
  int32_t ended;                     /* WENDPLOT has run */
  int32_t clearMarks[10];            /* recording lengths saved by WMARKTOCLEAR */
  int32_t recordEnabled;             /* recording wanted */
  int32_t recording;                 /* recording in force now */
  int32_t callDepth;                 /* nesting depth of recordable routines */
  FILE* recordFile;                  /* the recording, open for reading and writing */
  int32_t recordEnd;                 /* bytes of valid recording */
  int32_t recordPos;                 /* position of the next read or write */
  char recordFileName[13];
  int32_t number;        /* window number (shell, at creation) */
  char title[256];       /* zero-terminated, at most 254 characters (shell) */
  ZelkObject clipRegion; /* clip region in force */
  int32_t clipSelectResult;
  ZelkObject pen;          /* current pen */
  ZelkObject displacedPen; /* what selecting pen displaced */
  ZelkObject fillBrush;    /* current fill brush (owned by the brush cache) */
  ZelkObject reservedHandle;
  int32_t boundsFrozen;           /* bounds must not grow */
  float plotOriginX, plotOriginY; /* page origin (SETORIG) */
  float axisNumberHeight, axisTitleHeight, axisSpare, axisTickLength, axisDecimals;
  float windowX0, windowX1, windowY0, windowY1; /* page window (WINDOW) */
  float viewMap[6];                             /* plane mapping (VIEW3D) */
  float textAngleBase;                          /* 0 on screen, 180 on a printer */
  float penX, penY;                             /* pen position, plot units, pen origin included */
  float penOriginX, penOriginY;
  float lastX, lastY; /* last surface point reached, page pixels */
  int32_t penDown;    /* 1 after a drawing move, 0 after a moving one */
  float offsetX, offsetY, offsetScaleX, offsetScaleY; /* OFFSET */
  int32_t penWidth;                                   /* pixels */
  int32_t lineStyle;
  uint32_t colour;       /* pen and text colour, 0x00BBGGRR */
  ZelkSurface* dc;       /* the drawing surface (shell; swapped for replays) */
  ZelkWindowHandle hwnd; /* the plot window's view (shell) */
  int32_t colourDevice;  /* 1 colours, 0 black and white */
  float screenPixelsPerCm;
  float factor;
  float pixelsPerCm;                                    /* of the current surface */
  float printScale, autoScale, userScale, extraScale;   /* scale = their product */
  float deviceMap[4];                                   /* a11, a12, a21, a22 */
  float boundsMinX, boundsMaxX, boundsMinY, boundsMaxY; /* drawn extent, surface pixels */
  float boundsLimitMinX, boundsLimitMaxX, boundsLimitMinY, boundsLimitMaxY;
  float scrollRangeX, scrollRangeY; /* shell only */
  char fontFace[50];                /* zero-terminated, at most 49 characters */
  ZelkFrameAxis frameAxes[2];       /* the last horizontal and vertical graph axes */
};

/* The address that goes with a create request (message 10001, first
 * parameter 1). x, y, width and height are fractions of the frame's client
 * area. */
struct WindowRequest {
  WindowRecord* record; /* out: filled by the shell before the send returns */
  int32_t number;
  const char* title;
  float x, y, width, height;
};

#pragma pack(pop)

typedef struct WindowRequest WindowRequest;

/* After a replay on another surface (a paint, a printer page, a metafile):
 * the record's own surface and its six drawing-object handles as they were
 * in saved, the copy taken before. */
static inline void PutBackSurface(WindowRecord* r, const WindowRecord* saved) {
  r->dc = saved->dc;
  r->clipRegion = saved->clipRegion;
  r->clipSelectResult = saved->clipSelectResult;
  r->pen = saved->pen;
  r->displacedPen = saved->displacedPen;
  r->fillBrush = saved->fillBrush;
  r->reservedHandle = saved->reservedHandle;
}

#ifdef __cplusplus
}
#endif

#endif
