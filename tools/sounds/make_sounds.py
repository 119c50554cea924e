#!/usr/bin/env python3
"""Writes the two alert sounds of the terminal as short mono WAV files (16-bit, 22050 Hz).

  oo_sound_bells.wav  a rising three-note bell chime (new online order)
  qr_sound.wav        a soft two-note ding (new QR order)

Each note is a sine with a few bell-like partials under an exponential decay, with a short
fade-in against clicks. Usage: make_sounds.py [output folder] (default: assets/sounds).
"""
import math
import pathlib
import struct
import sys
import wave

RATE = 22050


def bell(freq, start, length, level, decay):
    """(start sample, samples) of one bell note."""
    partials = ((1.0, 1.0), (2.0, 0.35), (3.01, 0.12), (4.2, 0.05))
    n = int(length * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-t * decay) * min(1.0, t / 0.004)
        v = sum(a * math.sin(2 * math.pi * freq * k * t) for k, a in partials)
        out.append(level * env * v / 1.52)
    return int(start * RATE), out


def render(notes, total):
    buf = [0.0] * int(total * RATE)
    for start, samples in notes:
        for i, v in enumerate(samples):
            if start + i < len(buf):
                buf[start + i] += v
    peak = max(1e-9, max(abs(v) for v in buf))
    gain = min(1.0, 0.8 / peak)
    return b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v * gain)) * 32767)) for v in buf)


def write(path, frames):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "assets" / "sounds")
    out.mkdir(parents=True, exist_ok=True)
    # E6, G#6, B6: a major arpeggio.
    chime = [bell(1318.5, 0.00, 0.9, 0.8, 5.0), bell(1661.2, 0.16, 0.9, 0.7, 5.0), bell(1975.5, 0.32, 1.0, 0.7, 4.0)]
    write(out / "oo_sound_bells.wav", render(chime, 1.4))
    # C6 then G6.
    ding = [bell(1046.5, 0.00, 0.6, 0.8, 7.0), bell(1568.0, 0.12, 0.7, 0.7, 6.0)]
    write(out / "qr_sound.wav", render(ding, 0.85))


if __name__ == "__main__":
    main()
