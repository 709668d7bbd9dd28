/* Zelk window shell: start it before drawing, and hand it control at the end.
 *
 *   STARTZELK("My program", -1);   frame, menus and status bar; returns at once
 *   ... PLOTS, drawing, input through zelkwin.h ...
 *   WAITTOQUIT();                  until the user quits
 *
 * The title is the client's text convention: address and length (n < 0:
 * zero-terminated; 0: keep the title "Zelk"; at most 198 characters). */
#ifndef ZELK_ZELKMENU_H
#define ZELK_ZELKMENU_H

#include <stdint.h>

#if defined(ZELK_BUILDING_ZELKMENU)
#define ZELK_MENU_API __attribute__((visibility("default")))
#else
#define ZELK_MENU_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* 1 */ ZELK_MENU_API void STARTZELK(const char* title, int32_t length);
/* 2 */ ZELK_MENU_API void WAITTOQUIT(void);

#ifdef __cplusplus
}
#endif

#endif
