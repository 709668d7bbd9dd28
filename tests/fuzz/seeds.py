#!/usr/bin/env python3
"""Writes the kept seed corpora into corpus/<target>: a few ordinary inputs
and, named regression-*, the inputs that once crashed or misbehaved.
Run it again after changing it; the files are kept in the repository."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))

FILL, ANPOLYGON, PLOT, ANCIRCLE, ANELLIPSE, SYMBOL, SETFONT, NUMBER = 41, 42, 43, 46, 47, 50, 20, 52
SETFILLPAT, NEWPEN, STYLE, ZELKSTAXIS = 8, 37, 38, 54


def cell(v):
    if isinstance(v, float):
        return struct.pack("<f", v)
    return struct.pack("<I", v & 0xFFFFFFFF)


def record(code, cells, items=()):
    out = struct.pack("<IH", code, 4 * len(cells)) + b"".join(cell(c) for c in cells)
    out += struct.pack("<H", len(items))
    for offset, data in items:
        out += struct.pack("<HH", offset, len(data)) + data
    return out


def floats(*values):
    return b"".join(struct.pack("<f", v) for v in values)


PTR = 0xDEADBEEF
square_x, square_y = floats(1, 4, 4, 1), floats(1, 1, 4, 4)
nan, inf = float("nan"), float("inf")

player = {
    "fill": record(SETFILLPAT, [1, 2, -1]) + record(FILL, [PTR, PTR, 4], [(0, square_x), (4, square_y)]),
    "lines": record(NEWPEN, [3]) + record(STYLE, [2.0, 1.0, 0.0]) + record(PLOT, [1.0, 1.0, 3])
    + record(PLOT, [5.0, 3.0, 2]) + record(PLOT, [2.0, 2.0, -12]),
    "polygon": record(ANPOLYGON, [PTR, PTR, 4], [(0, square_x), (4, square_y)]),
    "arcs": record(ANCIRCLE, [3.0, 3.0, 1, 2.0, 0.0, 4.0, -2]) + record(ANELLIPSE, [3.0, 3.0, 0.6, 0.3, 3.0, -5]),
    "texts": record(SETFONT, [PTR, 5], [(0, b"Arial")]) + record(SYMBOL, [1.0, 1.0, 0.5, PTR, 0.0, 5], [(12, b"Hello\0")])
    + record(SYMBOL, [1.0, 2.0, 0.5, PTR, 30.0, 999], [(12, b"abc\0")]) + record(SYMBOL, [1.0, 3.0, 0.5, PTR, 0.0, -1], [(12, b"\x03")])
    + record(NUMBER, [2.0, 2.0, 0.4, 3.25, 0.0, 2]) + record(ZELKSTAXIS, [0.3, 0.4, 0.1, 0.2, 1]),
    "odd_values": record(PLOT, [nan, inf, 2]) + record(FILL, [PTR, PTR, 4], [(0, floats(nan, inf, -inf, 1e38)), (4, square_y)]),
    # Both items name cell 0: the y cell kept the recorded pointer bits.
    "regression-fill_two_items_at_x": record(FILL, [PTR, PTR, 5], [(0, floats(1, 2, 3, 4, 5)), (0, floats(1, 2, 3, 4, 5))]),
    "regression-fill_two_items_at_y": record(FILL, [PTR, PTR, 5], [(4, floats(1, 2, 3, 4, 5)), (4, floats(1, 2, 3, 4, 5))]),
    # 4 x (2^30 + 5) wrapped to the 20 bytes given in 32 bits.
    "regression-fill_length_wraps": record(FILL, [PTR, PTR, (1 << 30) + 5], [(0, floats(1, 2, 3, 4, 5)), (4, floats(1, 2, 3, 4, 5))]),
    "regression-polygon_length_wraps": record(ANPOLYGON, [PTR, PTR, (1 << 30) + 5], [(0, floats(1, 2, 3, 4, 5)), (4, floats(1, 2, 3, 4, 5))]),
    # The fill pattern -style overflowed.
    "regression-ancircle_style_int32_min": record(ANCIRCLE, [3.0, 3.0, 1, 2.0, 0.0, 6.0, -(1 << 31)]),
    "regression-anellipse_style_int32_min": record(ANELLIPSE, [3.0, 3.0, 0.5, 0.0, 4.0, -(1 << 31)]),
}



def kept(body, title=b"Kept", ppcm=33.15, width=787, height=726, version=1, body_bytes=None):
    """A kept recording (recording/kept_format.h) around body."""
    n = len(body) if body_bytes is None else body_bytes
    return (b"ZELKREC\n" + struct.pack("<IfiiIH", version, ppcm, width, height, n, len(title))
            + title + body)


zrec = {
    "lines": kept(player["lines"]),
    "texts": kept(player["texts"], title=b"Texts and numbers"),
    "fill_and_arcs": kept(player["fill"] + player["arcs"], ppcm=79.6, width=1900, height=1000),
    "empty_title": kept(player["polygon"], title=b""),
    "bad_magic": b"ZELKRAC\n" + kept(player["lines"])[8:],
    "unknown_version": kept(player["lines"], version=2),
    "absurd_page": kept(player["lines"], width=1 << 30),
    "body_cut_short": kept(player["lines"])[:-3],
    "refused_record": kept(player["lines"] + record(99, [])),
}

reply = {
    # First byte: 0 reals, 1 integers, 2 formats; second: the count.
    "reals": b"\x00\x03" + b" 1.5, 2e3  -0.25D-2",
    "reals_repeat": b"\x00\x04" + b"3*1.0+2 /",
    "integers": b"\x01\x02" + b"12 -7",
    "integers_null": b"\x01\x02" + b"1,,2",
    "formats": b"\x02\x00" + struct.pack("<f", 3.14159) + bytes([15, 8]),
    "formats_narrow": b"\x02\x00" + struct.pack("<f", -0.0004) + bytes([4, 3]),
    # An integer with leading zeros that fits 32 bits was refused.
    "regression-integer_leading_zeros": b"\x01\x01" + b"00706170289",
}

menu = {
    "flat": b"Open,Save,Quit",
    "nested": b"File(Open,Recent(One,Two),Quit),Edit(Copy),Help",
    "deep": b"a(" * 40 + b"x" + b")" * 40,
    "unbalanced": b"a(b,c,(d)),,)(,e(",
}

# Kind (0 input box, 1 message box, 2 menu, 3 open, 4 save, 5 mouse, 6 key
# and mouse, 7 key, 8 cursor), box type, flags or room, the line, then after
# a newline the menu text or filter.
answers = {
    "input": b"\x00\x28" + b"0.001 1000",
    "button": b"\x01\x04" + b" yes ",
    "menu": b"\x02\x00" + b"Export Last Result\nRepeat,Export Last Result,End",
    "menu_number": b"\x02\x00" + b"2\nFile(Open,Recent(One,Two),Quit),Help",
    "save": b"\x04\x40" + b"runs/model\nData files|*.dat|All files|*.*",
    "mouse": b"\x05\x05" + b"3.5 -1e2 left double",
    "typed": b"\x05\x10" + b"0 0 key Q",
    "key_mouse": b"\x06\x00" + b"1 2 key Return",
    "key": b"\x07\x00" + b"F12",
    "cursor": b"\x08\x00" + b" 4.25\t1 ",
}

settings = {
    "fonts": b"[Fonts]\nCourierFont=Liberation Mono\n",
    "quoted": b"; comment\n[ fonts ]\r\n  courierfont = \"Courier New\"  \r\n[Other]\nCourierFont=No\n",
    "asked": b"Other\0Key\0[other]\nkey='x'\n[Fonts]\nCourierFont=\n",
}


# The graph routines read their arguments from the bytes (graph_fuzz.h); the
# regression inputs drew at points that were not finite.
graph = {
    "axis_fuzz": {
        "zeros": bytes(64),
        "counting": bytes(range(256)),
        "regression-axis_origin_not_finite": bytes.fromhex("885cffffffffffffffa2ffffffff58ffffffa2ff5cff136c31"),
    },
    "post_fuzz": {
        "zeros": bytes(64),
        "counting": bytes(range(256)),
        "regression-post_point_not_finite": bytes.fromhex("f1f1f1052ff9f12f2800ffffff2b298282828282ff4d0bfffff5020123edededed2ff9f1f18f020123"),
    },
    "contour_fuzz": {
        "zeros": bytes(64),
        "counting": bytes(range(256)),
        "regression-contour_window_not_finite": bytes.fromhex("3bff042dff2dffffffffffffffefffff71f72df771ffffffffffff2dff00ffefefefefef003b01000000ffef0132ff00efef00ef01"),
        # A refined, dashed map whose segments each stayed under the dash cap.
        "regression-dashed-refined-map": bytes.fromhex(
            "3bff042d010000000000efef003b01a200009062000001efffff9f9f2cffffff0000ffceef71ffff00ffffffff78635f5f78314e30616269635f5f78314e3061626976f771ff2dff090a0b0c0d0e0f101112331415161718191a1b1cab1d1effff2dff00ffefefefefef1f2021222324252627ef013228292a2b2c2d2e2f303036313732383339333a3b3c3d3e3f4041424344ff4546ff3fefffefffffef222324252627ef013228292a2b2c2d2e2f303036313732383339333a3b3c3d3e3f4041424344ff4546ff3fefffefffffeff7000000ddff71ffffffffffffffff32ffefffff71f7fefffff6ffffffffff"),
    },
    "gridding_fuzz": {
        "zeros": bytes(64),
        "counting": bytes(range(256)),
    },
    "surface_fuzz": {
        "zeros": bytes(64),
        "counting": bytes(range(256)),
        "regression-axis3d_origin_not_finite": bytes.fromhex("bb59fffc3bfffc3bbf08bfbfbf223affff08bfbfffbfbf2208bfbfbf3affffffffaf2201002202ddfcfcfc"),
        # A refined surface on a page of millions of raster columns.
        "regression-wide-refined-page": bytes.fromhex(
            "bb59fffc3bfffc3bbf082f25bfbf223affff08bfbfff0404060708090a0b0c0d0e0f101112136263646566676865946b6c6d6e6f707c7c7c7c7c7c7c717273747576ffffffffffffff0977788788898a8b8c8d8e8f797d7a7c7b7ea5af2201d3d0d6d2d4d5cfd1d7d8002202ddfcd9dadbdcdddedfe0e1e2e3e4fcfce52121212121e6e7ec18a3a4d2a5af2201d30000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000d0d6d2d4d5cfd1d7d80022191a1b1cf2"),
    },
}

for target, seeds in (("player_fuzz", player), ("zrec_fuzz", zrec), ("reply_fuzz", reply),
                      ("menu_text_fuzz", menu), ("settings_fuzz", settings),
                      ("answers_fuzz", answers),
                      *graph.items()):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
