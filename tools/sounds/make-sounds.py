#!/usr/bin/env python3
"""Writes the window's five sounds (resources/gui/default/sounds/*.wav) from tones and noise.

The sounds were made for Kestrion with this script and nothing else: no recording, no sample
from elsewhere. Run it from the repository's root after changing a sound; the WAV files are
committed, so that the build never needs this script.

Each sound is short, 16-bit mono at 22050 Hz, and quiet enough not to startle: a move is a
wooden tick, a capture a heavier double knock, a check a rising two-note ping, the end of a
game a falling three-note phrase and low time two short beeps.
"""
import math
import struct
import wave
from pathlib import Path

RATE = 22050
PEAK = 0.6  # of full scale


class Noise:
    """A fixed linear congruential sequence: the same file every run."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def tone(freq, seconds, decay, attack=0.004):
    """A sine with a short attack and an exponential decay (`decay` per second)."""
    out = []
    for i in range(int(RATE * seconds)):
        t = i / RATE
        envelope = min(1.0, t / attack) * math.exp(-decay * t)
        out.append(envelope * math.sin(2 * math.pi * freq * t))
    return out


def knock(freq, seconds, decay, seed):
    """A struck-wood sound: a low-passed noise burst over a damped tone."""
    noise, low, out = Noise(seed), 0.0, []
    body = tone(freq, seconds, decay, attack=0.001)
    for i, b in enumerate(body):
        t = i / RATE
        low += 0.25 * (noise.next() - low)
        out.append(0.55 * b + 0.45 * low * math.exp(-decay * 2.5 * t))
    return out


def mix(*parts):
    length = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(length)]


def then(*parts):
    return [s for p in parts for s in p]


def write(path, samples):
    top = max(abs(s) for s in samples) or 1.0
    # A few milliseconds of fade at the end, so that no sound ends on a click.
    fade = int(RATE * 0.005)
    frames = bytearray()
    for i, s in enumerate(samples):
        gain = min(1.0, (len(samples) - i) / fade)
        frames += struct.pack("<h", int(32767 * PEAK * gain * s / top))
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


SOUNDS = {
    "move": lambda: knock(520, 0.09, 45, seed=7),
    "capture": lambda: then(knock(330, 0.06, 40, seed=11), silence(0.025),
                            knock(260, 0.12, 30, seed=13)),
    "check": lambda: then(tone(880, 0.09, 18), tone(1320, 0.22, 14)),
    "end": lambda: then(tone(784, 0.16, 8), tone(659, 0.16, 8),
                        mix(tone(523, 0.45, 6), tone(392, 0.45, 6))),
    "lowtime": lambda: then(tone(1000, 0.08, 10), silence(0.07), tone(1000, 0.08, 10)),
}


def main():
    folder = Path(__file__).resolve().parents[2] / "resources" / "gui" / "default" / "sounds"
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS.items():
        write(folder / f"{name}.wav", make())
        print(folder / f"{name}.wav")


if __name__ == "__main__":
    main()
