#!/usr/bin/env python3
"""Makes the example sounding: the response of a three-layer earth with
noise, and its error bars, as a column text file and as an EDI file.

The earth: 100 ohm.m over 1000 m, 10 ohm.m over 2000 m, a 500 ohm.m
half-space; 31 frequencies from 1000 Hz down to 0.001 Hz, five a decade.
Noise: drawn with standard deviations of 5 % of the true rho_a and the
phase error that matches it (half the relative error of rho_a, in radians:
1.43 degrees), from a fixed seed, so every run writes the same files. The
errors written are 5 % of each observed rho_a and 1.43 degrees: the EDI
file's one variance per impedance gives both.

    python3 make_three_layer_data.py [folder]

writes three_layer_data.txt and three_layer_data.edi into the folder (the
script's own by default).
"""
import os
import sys

import numpy as np

MU0 = 4e-7 * np.pi
RHO = [100.0, 10.0, 500.0]  # ohm.m, the last the half-space
THICK = [1000.0, 2000.0]  # m
SEED = 31
RHO_ERROR = 0.05  # relative


def impedance(freq):
    """The surface impedance in ohms of the layered earth."""
    omega = 2 * np.pi * freq
    z = np.sqrt(1j * omega * MU0 * RHO[-1])
    for rho, h in zip(reversed(RHO[:-1]), reversed(THICK)):
        zj = np.sqrt(1j * omega * MU0 * rho)
        t = np.tanh(np.sqrt(1j * omega * MU0 / rho) * h)
        z = zj * (z + zj * t) / (zj + z * t)
    return z


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    freq = 10.0 ** np.linspace(3, -3, 31)
    z = impedance(freq)
    rho = np.abs(z) ** 2 / (2 * np.pi * freq * MU0)
    phase = np.degrees(np.angle(z))
    phase_err = np.full_like(phase, np.degrees(RHO_ERROR / 2))
    noise = np.random.default_rng(SEED).standard_normal((2, freq.size))
    rho_obs = rho + noise[0] * RHO_ERROR * rho
    phase_obs = phase + noise[1] * phase_err
    rho_err = RHO_ERROR * rho_obs

    lines = [
        "# A synthetic three-layer sounding with noise (make_three_layer_data.py, seed %d):" % SEED,
        "# 100 ohm.m over 1000 m, 10 ohm.m over 2000 m, a 500 ohm.m half-space.",
        "# Errors: 5 % of each rho_a, and 1.43 degrees of phase.",
        "frequency  rho_a  rho_a_error  phase  phase_error",
    ]
    for row in zip(freq, rho_obs, rho_err, phase_obs, phase_err):
        lines.append("%.6e %.6e %.6e %.6e %.6e" % row)
    with open(os.path.join(folder, "three_layer_data.txt"), "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")

    # The same data as an impedance in (mV/km)/nT, rho_a = 0.2 T |Z|^2, its
    # variance from the error of rho_a: dZ = |Z| err_rho / (2 rho_a).
    size = np.sqrt(rho_obs * freq / 0.2)
    zobs = size * np.exp(1j * np.radians(phase_obs))
    var = (size * rho_err / (2 * rho_obs)) ** 2
    n = freq.size

    def block(name, values):
        text = ">%s //%d\n" % (name, n)
        for i in range(0, n, 5):
            text += "".join("%15.7E" % v for v in values[i:i + 5]) + "\n"
        return text + "\n"

    edi = (">HEAD\n    DATAID=\"THREE LAYERS\"\n    ACQBY=\"SYNTHETIC\"\n    FILEBY=\"SYNTHETIC\"\n"
           "    ACQDATE=01/01/24\n    FILEDATE=01/01/24\n    LAT=+00:00:00\n    LONG=+000:00:00\n"
           "    ELEV=0\n    STDVERS=\"SEG 1.0\"\n    MAXSECT=999\n    EMPTY=1.0E+32\n\n"
           ">INFO\n    MAXINFO=999\n    A synthetic three-layer sounding with noise, seed %d\n\n"
           ">=DEFINEMEAS\n    MAXCHAN=4\n    MAXRUN=999\n    MAXMEAS=9999\n    UNITS=M\n"
           "    REFTYPE=CART\n    REFLAT=+00:00:00\n    REFLONG=+000:00:00\n    REFELEV=0\n\n"
           ">HMEAS ID=1001.001 CHTYPE=HX X=0.0 Y=0.0 Z=0.0 AZM=0.0\n"
           ">HMEAS ID=1002.001 CHTYPE=HY X=0.0 Y=0.0 Z=0.0 AZM=90.0\n"
           ">EMEAS ID=1003.001 CHTYPE=EX X=-50.0 Y=0.0 Z=0.0 X2=50.0 Y2=0.0 Z2=0.0\n"
           ">EMEAS ID=1004.001 CHTYPE=EY X=0.0 Y=-50.0 Z=0.0 X2=0.0 Y2=50.0 Z2=0.0\n\n"
           ">=MTSECT\n    SECTID=\"THREE LAYERS\"\n    NFREQ=%d\n    HX=1001.001\n"
           "    HY=1002.001\n    EX=1003.001\n    EY=1004.001\n\n") % (SEED, n)
    edi += block("FREQ", freq)
    edi += block("ZROT", np.zeros(n))
    zero = np.zeros(n)
    for name, values in [("ZXXR", zero), ("ZXXI", zero), ("ZXX.VAR", zero),
                         ("ZXYR", zobs.real), ("ZXYI", zobs.imag), ("ZXY.VAR", var),
                         ("ZYXR", -zobs.real), ("ZYXI", -zobs.imag), ("ZYX.VAR", var),
                         ("ZYYR", zero), ("ZYYI", zero), ("ZYY.VAR", zero)]:
        edi += block(name + " ROT=ZROT", values)
    edi += ">END\n"
    with open(os.path.join(folder, "three_layer_data.edi"), "w", newline="\n") as out:
        out.write(edi)


if __name__ == "__main__":
    main()
