/* Zelk plot device library: the routines a client program calls, and the
 * device routines the window shell calls to set up and replay plot windows.
 *
 * Conventions:
 * - integers are int32_t and reals float, by value; out values and arrays by
 *   address;
 * - a text argument is an address followed by its length n: n > 0, exactly n
 *   characters (trailing blanks are dropped); n < 0 (ZELK_ZERO_TERMINATED),
 *   a zero-terminated text; n = 0, the empty text. Fortran callers pass the
 *   character variable and its LEN;
 * - plot units are centimetres times the window's FACTOR;
 * - no routine throws: a routine that cannot finish (memory that cannot be
 *   had) reports so in the message window, records nothing and returns 0 or
 *   an empty result.
 *
 * Routines are declared in the order of their ordinal numbers. */
#ifndef ZELK_ZELKWIN_H
#define ZELK_ZELKWIN_H

#include <stdint.h>
#include <stdio.h>

#if defined(ZELK_BUILDING_ZELKWIN)
#define ZELK_API __attribute__((visibility("default")))
#else
#define ZELK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZelkSurface ZelkSurface; /* a drawing surface (opaque) */

typedef struct WindowRecord WindowRecord; /* zelkwin/windowrecord.h */
typedef uint32_t ZelkObject;              /* pen, brush, font or region; 0 = none */
typedef void* ZelkWindowHandle;           /* the shell's window (a QObject) */

/* The position window's surface and size; surface 0 while it is closed. */
typedef struct ZelkOverviewLink {
  ZelkSurface* surface;
  int32_t width;
  int32_t height;
} ZelkOverviewLink;

/* Callbacks the shell registers with MakeLink. */
typedef void (*ZelkAbortCallback)(int32_t force);
typedef void (*ZelkStatusTextCallback)(const char* text);
typedef int32_t (*ZelkInputBoxCallback)(const char* title, const char* prompt, char* buffer,
                                        int32_t size);
typedef int32_t (*ZelkOpenFileCallback)(char* buffer, int32_t size, const char* folder,
                                        const char* filter);
typedef int32_t (*ZelkMessageCallback)(const char* text);
/* Returns code for a code it does not know; other results carry nothing. */
typedef int32_t (*ZelkWindowCallback)(WindowRecord* record, int32_t code, intptr_t argument);
/* The graph library's window hook, called with a ZELK_GRAPH_* code. */
typedef void (*ZelkGraphHook)(int32_t window, int32_t code);

/* The length of a text that reads to its zero. */
enum { ZELK_ZERO_TERMINATED = -1 };

/* The count of SYMBOL and ZELKAXIS that reads to a zero. */
enum { ZELK_COUNT_TO_ZERO = 999 };

/* MESSBOX types: one set of buttons, plus an icon, plus the default button. */
enum {
  ZELK_MB_OK = 0x00,
  ZELK_MB_OK_CANCEL = 0x01,
  ZELK_MB_ABORT_RETRY_IGNORE = 0x02,
  ZELK_MB_YES_NO_CANCEL = 0x03,
  ZELK_MB_YES_NO = 0x04,
  ZELK_MB_RETRY_CANCEL = 0x05,
  ZELK_MB_ICON_STOP = 0x10,
  ZELK_MB_ICON_QUESTION = 0x20,
  ZELK_MB_ICON_EXCLAMATION = 0x30,
  ZELK_MB_ICON_INFORMATION = 0x40,
  ZELK_MB_DEFAULT_BUTTON1 = 0x000,
  ZELK_MB_DEFAULT_BUTTON2 = 0x100,
  ZELK_MB_DEFAULT_BUTTON3 = 0x200
};

/* MESSBOX results: the button pressed. */
enum {
  ZELK_ID_OK = 1,
  ZELK_ID_CANCEL = 2,
  ZELK_ID_ABORT = 3,
  ZELK_ID_RETRY = 4,
  ZELK_ID_IGNORE = 5,
  ZELK_ID_YES = 6,
  ZELK_ID_NO = 7
};

/* SELECTMENU's result when no item was chosen. */
enum { ZELK_MENU_NONE = -1 };

/* WindowCallback codes. */
enum {
  ZELK_WINDOW_CURSOR = 1,
  ZELK_WINDOW_ENDED = 2,
  ZELK_WINDOW_WHOLE_PAGE = 3,
  ZELK_WINDOW_HELP_FILE = 4,
  ZELK_WINDOW_HELP_ITEM = 6
};

/* ZelkGraphHook codes: a new window's defaults, save the window's state,
 * restore it. */
enum { ZELK_GRAPH_RESET = 0, ZELK_GRAPH_SAVE = 1, ZELK_GRAPH_RESTORE = 2 };

/* The window request, sent to the shell window given to MakeLink: first
 * parameter 1 with a WindowRequest address creates a window, 0 with a
 * window number closes it. */
enum { ZELK_WINDOW_REQUEST = 10001 };

/* Device routines (the window shell), recording and objects. PlayBack
 * returns how far the replay got: the recordEnd the record held when it was
 * called when everything was drawn; less (the start of the record it stopped
 * at) when a record could not be trusted or read, or its routine could not
 * finish, or what was drawn could not be written (0 when recording is off). */
/*  1 */ ZELK_API FILE* PlayBegin(WindowRecord* record);
/*  2 */ ZELK_API void PlayEnd(WindowRecord* record);
/*  3 */ ZELK_API int32_t PlayBack(WindowRecord* record);
/*  4 */ ZELK_API ZelkObject DSelectObject(ZelkSurface* surface, ZelkObject object);
/*  5 */ ZELK_API int32_t DDeleteObject(ZelkObject object);
/*  6 */ ZELK_API void SetDeviceMap(float a11, float a12, float a21, float a22, float shiftX,
                                    float shiftY, float originX, float originY);
/*  7 */ ZELK_API void PALETTE(int32_t index, int32_t red, int32_t green, int32_t blue);
/*  8 */ ZELK_API void SETFILLPAT(int32_t pattern, int32_t colour, int32_t background);
/*  9 */ ZELK_API void WINDOW(float x0, float y0, float x1, float y1);
/* 10 */ ZELK_API void SETORIG(float x, float y, float unused);
/* 11 */ ZELK_API void InitDevice(WindowRecord* record);
/* 12 */ ZELK_API void InitValues(WindowRecord* record);
/* 13 */ ZELK_API WindowRecord* GetG(void);
/* 14 */ ZELK_API WindowRecord* SetG(WindowRecord* record);
/* 15 */ ZELK_API void DEBUGMESS(const char* text, int32_t length);
/* 16 */ ZELK_API void DEBUGFLOAT(float value);
/* 17 */ ZELK_API void InitCrt(WindowRecord* record);
/* 18 */ ZELK_API void PrinterCaps(ZelkSurface* surface, int32_t* width, int32_t* height,
                                   float* pixelsPerCm);
/* 19 */ ZELK_API void InitPrinter(WindowRecord* record);
/* 20 */ ZELK_API void SETFONT(const char* face, int32_t length);
/* 21 */ ZELK_API void SelectObjects(WindowRecord* record);
/* 22 */ ZELK_API void DeleteObjects(WindowRecord* record);
/* 23 */ ZELK_API void FATALEXIT(const char* text, int32_t length);

/* Plot windows. */
/* 24 */ ZELK_API void PLOTS(int32_t n, const char* title, int32_t titleLength, float x, float y,
                             float width, float height);
/* 25 */ ZELK_API void WENDPLOT(int32_t n);
/* 26 */ ZELK_API void WVIEWWHOLEPAGE(int32_t n);
/* 27 */ ZELK_API void WCLOSE(int32_t n);
/* 28 */ ZELK_API void WISOPEN(int32_t n, int32_t* free);
/* 29 */ ZELK_API void WACTIVATE(int32_t n);
/* 30 */ ZELK_API void WFOCUS(int32_t n);
/* 31 */ ZELK_API void WCANZOOM(int32_t n, int32_t allow);
/* 32 */ ZELK_API void WGETACTIVEWINDOW(int32_t* n);

/* Mapping. */
/* 33 */ ZELK_API void FACTOR(float factor);
/* 34 */ ZELK_API void OFFSET(float xOffset, float xFactor, float yOffset, float yFactor);
/* 35 */ ZELK_API void VIEW3D(float a1, float a2, float a3, float a4, float a5, float a6);
/* 36 */ ZELK_API void WHERE(float* x, float* y, float* factor);

/* Pens, colours and fills. */
/* 37 */ ZELK_API void NEWPEN(int32_t colour);
/* 38 */ ZELK_API void STYLE(float width, float style, float unused);
/* 39 */ ZELK_API void COLOR(int32_t red, int32_t green, int32_t blue);
/* 40 */ ZELK_API void Flood(float x, float y, int32_t fillColour, int32_t borderColour);
/* 41 */ ZELK_API void FILL(const float* x, const float* y, int32_t n);

/* Drawing primitives. Pen codes of PLOT: 3 move, 2 draw, 1 draw if the pen
 * is down; negative: then make the point the origin; 12, 13: OFFSET first;
 * 0: move and make the point the origin. Angles of ANCIRCLE and ANELLIPSE are
 * radians clockwise from +y; style > 0 is a pen width, style < 0 a fill
 * pattern. */
/* 42 */ ZELK_API void ANPOLYGON(const float* x, const float* y, int32_t n);
/* 43 */ ZELK_API void PLOT(float x, float y, int32_t code);
/* 44 */ ZELK_API void LINEFROMTO(float x, float y, float dx, float dy);
/* 45 */ ZELK_API void RECTANGLE1(float x, float y, float width, float height);
/* 46 */ ZELK_API void ANCIRCLE(float x, float y, int32_t pie, float radius, float start, float end,
                                int32_t style);
/* 47 */ ZELK_API void ANELLIPSE(float x, float y, float shape, float rotation, float length,
                                 int32_t style);

/* Texts, symbols and numbers. SYMBOL's text is count characters
 * (ZELK_COUNT_TO_ZERO: a zero-terminated text); a negative count draws
 * special symbol text[0] (0-15), -1 with the pen up, -2 with a line to it.
 * Heights in plot units, angles in degrees counter-clockwise. NUM2TEXT writes at most 40 bytes. */
/* 48 */ ZELK_API void JUSTIFYCENTER(int32_t flag);
/* 49 */ ZELK_API void TEXTWIDTH(float height, const char* text, int32_t count, float* width);
/* 50 */ ZELK_API void SYMBOL(float x, float y, float height, const char* text, float angle,
                              int32_t count);
/* 51 */ ZELK_API void NUM2TEXT(float value, int32_t decimals, char* buffer, int32_t* length);
/* 52 */ ZELK_API void NUMBER(float x, float y, float height, float value, float angle,
                              int32_t decimals);

/* Axes: the title is |count| characters (ZELK_COUNT_TO_ZERO: zero-terminated),
 * the sign of count chooses the side; first is the value at the start, step
 * the value per plot unit. */
/* 53 */ ZELK_API void ZELKAXIS(float x, float y, const char* title, int32_t count, float length,
                                float angle, float first, float step);
/* 54 */ ZELK_API void ZELKSTAXIS(float numberHeight, float titleHeight, float spare,
                                  float tickLength, int32_t decimals);

/* Interaction. The waits take window n's mouse, keys and pointer (x, y in
 * plot units); MOUSEEVENT flags: 1 left press, 2 right press, 4 with 1 or 2
 * double clicks, exactly 16 a typed character. Texts written back follow the
 * text convention (n > 0 blank-padded, n < 0 zero-terminated). */
/* 55 */ ZELK_API void STATUSMESSAGE(const char* text, int32_t length);
/* 56 */ ZELK_API void MOUSEEVENT(float* x, float* y, int32_t flags, int32_t cursor, int32_t n);
/* 57 */ ZELK_API void KEYMOUSEEVENT(float* x, float* y, int32_t* code, int32_t n);
/* 58 */ ZELK_API void CURSOR(float* x, float* y, int32_t mode, int32_t cursor, int32_t n);
/* 59 */ ZELK_API void KEY(int32_t* key, int32_t n);

/* Link and recording control. */
/* 60 */ ZELK_API void MakeLink(ZelkWindowHandle shellWindow, ZelkAbortCallback abortCallback,
                                ZelkStatusTextCallback statusTextCallback,
                                ZelkInputBoxCallback inputBoxCallback,
                                ZelkOpenFileCallback openFileCallback, int32_t* menuSelection,
                                ZelkMessageCallback messageCallback,
                                ZelkWindowCallback windowCallback, ZelkOverviewLink* overviewLink);
/* 61 */ ZELK_API void INPUTBOX(const char* prompt, int32_t promptLength, const char* title,
                                int32_t titleLength, char* buffer, int32_t bufferLength);
/* 62 */ ZELK_API void MESSBOX(const char* message, int32_t messageLength, const char* caption,
                               int32_t captionLength, int32_t type, int32_t* result);
/* 63 */ ZELK_API void OPENFILE(char* buffer, int32_t bufferLength, const char* folder,
                                int32_t folderLength, const char* filter, int32_t filterLength);
/* 64 */ ZELK_API void SETHELPFILE(const char* name, int32_t length);
/* 65 */ ZELK_API void SETHELPITEM(int32_t item);
/* 66 */ ZELK_API void BEPOLITE(int32_t n);
/* 67 */ ZELK_API void WMARKTOCLEAR(int32_t i);
/* 68 */ ZELK_API void WCLEAR(int32_t i);
/* 69 */ ZELK_API void WREDRAW(int32_t v);
/* Items "A(B,C),D": commas separate, parentheses make submenus; result is the
 * chosen item's number from 1, ZELK_MENU_NONE for none; an empty text changes nothing. */
/* 70 */ ZELK_API void SELECTMENU(const char* items, int32_t itemsLength, int32_t* result);
/* 71 */ ZELK_API ZelkGraphHook ATTACHVIDU88(ZelkGraphHook hook);

/* A file to write: the arguments and the reply as OPENFILE, in the shell's
 * save dialog (an existing file is not confirmed there: the client asks).
 * A shell that registered no save dialog shows its open-file dialog. */
ZELK_API void SAVEFILE(char* buffer, int32_t bufferLength, const char* folder, int32_t folderLength,
                       const char* filter, int32_t filterLength);
/* The shell's save dialog, registered after MakeLink (which forgets it). */
ZELK_API void SetSaveFileCallback(ZelkOpenFileCallback saveFileCallback);

/* Batch runs. Their exit statuses: a question found no answer left (or no
 * answers were given), a line did not answer its question, the answers file
 * could not be read, a window could not be saved as the run asked. */
enum {
  ZELK_BATCH_UNANSWERED = 2,
  ZELK_BATCH_WRONG_ANSWER = 3,
  ZELK_BATCH_NO_ANSWERS_FILE = 4,
  ZELK_BATCH_SAVE_FAILED = 5
};
/* The shell's end of a batch run: it saves what the run asked for and ends
 * the program with status (or its own failure status); it does not return. */
typedef void (*ZelkBatchEndCallback)(int32_t status);
/* Starts a batch run (the shell, after MakeLink): from now on every question
 * (INPUTBOX, MESSBOX, SELECTMENU, OPENFILE, SAVEFILE and the waits) takes its
 * answer from the next line of the length bytes at answers instead of asking,
 * and the question and its answer go to standard error. answers 0: none were
 * given. With no line left, or one that does not answer its question, the
 * run ends through end with ZELK_BATCH_UNANSWERED or ZELK_BATCH_WRONG_ANSWER. */
ZELK_API void SetBatchAnswers(const char* answers, int32_t length, ZelkBatchEndCallback end);

/* A graph axis, for the shell's readout of the pointer in data units: from
 * (x, y) in plot units, |length| units along angle (degrees), with value
 * first at its start and step per plot unit (logarithmic != 0: first is a
 * positive value and step decades per unit). Recorded; a horizontal (0) or
 * vertical (90) axis becomes the window's last axis that way (frameAxes),
 * any other is ignored. */
/* 72 */ ZELK_API void FRAMEAXIS(float x, float y, float length, float angle, float first,
                                 float step, int32_t logarithmic);

/* SMOOTH's flags, added together. */
enum {
  ZELK_SMOOTH_OFF = 0, /* every pixel exact, as a window starts */
  ZELK_SMOOTH_ON = 1,  /* lines, polygon fills' edges and texts anti-aliased */
  /* with ZELK_SMOOTH_ON: texts at the height asked even below
   * ZELK_LEGIBLE_TEXT_PIXELS */
  ZELK_SMOOTH_SMALL_TEXTS = 2
};
/* The smallest cell height, in pixels, of a text a smooth window draws: a
 * text that would come out between 2 and this many pixels tall (a zoomed-out
 * view, a small height) is drawn this tall, unless ZELK_SMOOTH_SMALL_TEXTS
 * asks otherwise. Its recorded height is unchanged; TEXTWIDTH measures the
 * text as drawn. Exact windows draw every text at its own height. */
enum { ZELK_LEGIBLE_TEXT_PIXELS = 9 };
/* Smooth drawing of the current window from here on, on the screen and in
 * PNG pictures (PDF, SVG, metafiles and print are vector outputs and do not
 * change). Recorded, so every replay, print and export sees it; a value
 * other than 0 to 3 is reported and changes nothing. */
/* 73 */ ZELK_API void SMOOTH(int32_t on);
/* The shell's Options > Smooth Drawing, kept in the settings file ([Drawing]
 * Smooth): whether PLOTS starts a new window with SMOOTH(ZELK_SMOOTH_ON).
 * SetSmoothDrawingDefault returns 1 when the setting was written. */
ZELK_API int32_t SmoothDrawingDefault(void);
ZELK_API int32_t SetSmoothDrawingDefault(int32_t on);

/* The shell, just before it frees a record (its window is destroyed): the
 * library forgets the record and never touches it again. */
ZELK_API void RecordGone(WindowRecord* record);

/* Drawing surfaces for the shell. paintDevice is a QPaintDevice (a QImage, a
 * QPrinter, ...), passed as a QPaintDevice pointer (cast to it first when the
 * device is also a QObject); reportedWidth > 0 is the width the surface reports as its
 * own (a window surface reports the screen's). A record's live surface,
 * given in dc at set-up, passes to the library, which deletes it when the
 * drawing ends or the record is gone. */
ZELK_API ZelkSurface* CreateSurface(void* paintDevice, int32_t reportedWidth);
ZELK_API void DeleteSurface(ZelkSurface* surface);
ZELK_API int32_t SaveSurface(ZelkSurface* surface);
ZELK_API int32_t RestoreSurface(ZelkSurface* surface, int32_t level);
/* Stops and restarts painting on the device (another surface may paint on
 * it meanwhile); the surface keeps its state. A device is replaced or
 * resized only while its surface is paused, as Qt allows no change to a
 * device while a painter is active on it. */
ZELK_API void PauseSurface(ZelkSurface* surface);
ZELK_API void ResumeSurface(ZelkSurface* surface);
/* notify(context) runs after every drawing operation on the surface. */
ZELK_API void SetSurfaceNotify(ZelkSurface* surface, void (*notify)(void* context), void* context);
/* The next notify runs after that many more drawing operations (1 or more;
 * less counts as 1), then after every one again: a notify that need not
 * hear of each short segment skips the calls. */
ZELK_API void SetSurfaceNotifyGap(ZelkSurface* surface, int32_t operations);
/* Draws what the surface still holds (on a printer, PDF or SVG the lines
 * of one pen are gathered into one path): called before a page ends. */
ZELK_API void FlushSurface(ZelkSurface* surface);
/* A line of the shell's own (corner marks) in the surface's selected pen. */
ZELK_API void DrawSurfaceLine(ZelkSurface* surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
/* Picture files, one table of kinds for the shell's export and WSAVE, each
 * kind named by its suffix. PictureKindOf: the kind the suffix of path
 * (UTF-8) names, any case, or -1. PictureKindFilter: a kind's entry in a save
 * dialog's list ("Metafiles (*.emf)|*.emf|"), null past the last; the first is
 * the default. */
ZELK_API int32_t PictureKindOf(const char* path);
ZELK_API const char* PictureKindFilter(int32_t kind);
/* A surface that draws into a picture file of the kind at path (UTF-8):
 * width x height pixels at dpi, with a reference device of referenceWidth x
 * referenceHeight pixels (the width the surface reports: a window's surface
 * reports the screen's). On failure it gives null and the reason in error
 * (UTF-8, cut to fit errorSize). */
ZELK_API ZelkSurface* CreatePictureSurface(const char* path, int32_t kind, int32_t width,
                                           int32_t height, int32_t dpi, int32_t referenceWidth,
                                           int32_t referenceHeight, char* error, int32_t errorSize);
/* Finishes the picture and only then puts the file in place: 1, or 0 with the
 * reason in error. The surface is deleted with DeleteSurface afterwards either
 * way; one deleted unfinished leaves no file, and an existing file of that
 * name is as it was. */
ZELK_API int32_t ClosePictureSurface(ZelkSurface* surface, char* error, int32_t errorSize);
/* A window's drawing replayed onto another surface: a paint of its view,
 * a printed page, an exported file. The mode gives the device set-up
 * (InitCrt, InitPrinter) and whether the window's own surface stops painting
 * meanwhile (a paint draws on its image). */
enum {
  ZELK_REPLAY_SCREEN = 0,
  ZELK_REPLAY_PRINTER = 1,
  ZELK_REPLAY_METAFILE = 2,
  /* The screen's set-up at the client size and mapping the record holds, not
   * the window's: a picture of the whole drawing. */
  ZELK_REPLAY_PICTURE = 3
};

typedef struct ZelkReplay {
  int32_t mode;         /* ZELK_REPLAY_* */
  ZelkSurface* surface; /* drawn on; page may set or change it */
  void* context;        /* the caller's, for the hooks */
  /* Each hook may be null. page runs before each page (index 0 first), with
   * the window's record current; 0 ends the replay. Without it, one page. */
  int32_t (*page)(struct ZelkReplay* replay, int32_t index);
  /* After a page's playback, before its objects are deleted. */
  void (*played)(struct ZelkReplay* replay);
  /* After the last page, before the window's own surface is given back. */
  void (*done)(struct ZelkReplay* replay);
  int32_t reached; /* out: where the last page's PlayBack stopped */
} ZelkReplay;

/* Replays the record in the replay's mode. Afterwards the current record,
 * the window's own surface (its state saved and restored, paused for a
 * screen) and its drawing-object handles are as they were; the rest keeps
 * what the replay measured (the drawing's bounds) or the hooks set.
 * 1 when every page replayed the whole recording, 0 when one stopped short
 * (the message window has been told why), -1 for a null record or replay,
 * an unknown mode, or a page with no surface. */
ZELK_API int32_t ReplayWindow(WindowRecord* record, ZelkReplay* replay);
/* Kept recordings (.zrec files, docs/zrec.md): a window's recording behind
 * a header of its page and title, for another process to load and replay.
 * KeepRecording writes the record's whole recording to path (UTF-8) beside
 * it first and renames it over path once complete: 1, or 0 with the reason
 * in error (UTF-8, cut to fit errorSize), an existing file left as it was and
 * no temporary left behind. */
ZELK_API int32_t KeepRecording(WindowRecord* record, const char* path, char* error,
                               int32_t errorSize);
/* LoadRecording's results. */
enum {
  ZELK_LOAD_OK = 0,
  ZELK_LOAD_UNREADABLE = 1, /* the file cannot be opened or read */
  ZELK_LOAD_NOT_KEPT = 2,   /* no kept recording's header */
  ZELK_LOAD_VERSION = 3,    /* a version this library does not read */
  ZELK_LOAD_BAD_HEADER = 4, /* a header cut short, or a page or title out of range */
  ZELK_LOAD_TRUNCATED = 5,  /* the recording shorter or longer than its header says */
  ZELK_LOAD_DAMAGED = 6,    /* a record the player refuses */
  ZELK_LOAD_NO_WINDOW = 7   /* window n invalid or in use, or no shell to open it */
};
/* Opens plot window n through the shell, as PLOTS does, with the kept title,
 * over the shell's whole client area, fills its recording from the file at
 * path (UTF-8), ends its drawing and has the shell replay it; every replay
 * measures centimetres in the kept page's pixels. The header is checked
 * before anything is made from it, the recording by a replay before it is
 * shown: a window whose recording the player refuses is closed again.
 * ZELK_LOAD_OK, or another ZELK_LOAD_* with one line of why in error. */
ZELK_API int32_t LoadRecording(int32_t n, const char* path, char* error, int32_t errorSize);

/* WSAVE's status. */
enum {
  ZELK_SAVE_OK = 0,            /* written */
  ZELK_SAVE_NO_WINDOW = 1,     /* no such window, or the user closed it */
  ZELK_SAVE_NOTHING_DRAWN = 2, /* the window's recording draws nothing */
  ZELK_SAVE_UNKNOWN_KIND = 3,  /* the path's suffix names no kind of file */
  ZELK_SAVE_CANNOT_WRITE = 4,  /* the file could not be written */
  ZELK_SAVE_BAD_PATH = 5,      /* no file name given */
  ZELK_SAVE_INCOMPLETE = 6     /* written as far as a damaged recording goes */
};

/* Writes window n's drawing into the file path (UTF-8, text convention),
 * its kind by the suffix, any case: .png (pixels), .pdf, .svg (lines as
 * paths, texts as text), .emf, or .zrec (the recording itself, kept as
 * KeepRecording keeps it; dpi plays no part). The picture is the drawing's extent with a
 * margin of ZELK_SAVE_MARGIN_MM millimetres, at actual size: 1 plot cm is 1 cm
 * at dpi pixels per inch (dpi <= 0: the screen's, as the window shows it at
 * zoom 1). An existing file is replaced only once the new one is whole; a
 * failed save leaves it as it was. The status is a ZELK_SAVE_* code; every
 * code but ZELK_SAVE_OK is also reported in one line in the message window. */
enum { ZELK_SAVE_MARGIN_MM = 3 };
ZELK_API void WSAVE(int32_t n, const char* path, int32_t pathLength, int32_t dpi, int32_t* status);

/* Ends the program: this process's recordings are removed first. */
ZELK_API void EndProgram(int32_t status);

#ifdef __cplusplus
}
#endif

#endif
