#!/usr/bin/env python3
"""Synthesises the game's four sounds as 16-bit PCM WAV files.

    1_music.wav   a calm loop: pad chords, a bell melody, plucked arpeggios
    2_click.wav   a short soft tap for buttons
    3_chime.wav   three rising bell tones for picking something up
    4_escape.wav  a bright rising arpeggio over a warm chord: a room escaped

The file names sort in the order the game expects (music, click, chime, escape).
Everything is computed from fixed tables and one seeded generator, so a run
always writes the same bytes on the same machine. Python standard library only.

The music loop is rendered into a circular buffer whose length is a whole
number of bars: a note that rings past the end wraps around into the start,
and the reverb and filters are run around the circle until they settle, so the
last sample flows straight into the first when the clip loops.
"""

import argparse
import math
import os
import random
import struct
import sys
import wave

SEED = 20240611
TAU = 2.0 * math.pi

# ---------------------------------------------------------------- helpers


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


NOTE_BASE = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def n(name):
    """'A4', 'G#3', 'Bb2' -> MIDI note number."""
    base = NOTE_BASE[name[0]]
    rest = name[1:]
    if rest[0] == '#':
        base += 1
        rest = rest[1:]
    elif rest[0] == 'b':
        base -= 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + base


def add_wrapped(buf, start, samples):
    """Mixes samples into a circular buffer starting at index start."""
    size = len(buf)
    i = start % size
    for s in samples:
        buf[i] += s
        i += 1
        if i == size:
            i = 0


def attack_release(length, rate, attack, release):
    """Raised-cosine fade in over attack seconds and out over the last release seconds."""
    a = max(1, int(attack * rate))
    r = max(1, int(release * rate))
    env = [1.0] * length
    for i in range(min(a, length)):
        env[i] = 0.5 - 0.5 * math.cos(math.pi * i / a)
    for i in range(min(r, length)):
        env[length - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / r)
    return env


def one_pole_circular(buf, cutoff, rate):
    """Low-pass over a loop: two passes so the filter state wraps around."""
    k = 1.0 - math.exp(-TAU * cutoff / rate)
    out = list(buf)
    y = 0.0
    for _ in range(2):
        for i, x in enumerate(buf):
            y += k * (x - y)
            out[i] = y
    return out


def comb_circular(buf, delay, gain):
    """Feedback comb y[n] = x[n] + g*y[n-d] on a loop. The first pass fills the
    tail that the start feeds from; the second corrects the start with it."""
    size = len(buf)
    y = list(buf)
    for _ in range(2):
        for i in range(size):
            y[i] = buf[i] + gain * y[i - delay]  # negative index wraps
    return y


def reverb_circular(buf, rate, wet):
    """A small Schroeder-style room: parallel combs at unrelated delays, damped."""
    delays_ms = (29.7, 37.1, 41.1, 43.7)
    gains = (0.78, 0.76, 0.74, 0.72)
    acc = [0.0] * len(buf)
    for ms, g in zip(delays_ms, gains):
        c = comb_circular(buf, int(rate * ms / 1000.0), g)
        for i, v in enumerate(c):
            acc[i] += v
    acc = one_pole_circular(acc, 2500.0, rate)
    scale = wet / len(delays_ms)
    return [d + scale * w for d, w in zip(buf, acc)]


def normalise(samples, peak_dbfs):
    peak = max(abs(s) for s in samples) or 1.0
    gain = 10.0 ** (peak_dbfs / 20.0) / peak
    return [s * gain for s in samples]


def write_wav(path, rate, samples):
    frames = bytearray()
    for s in samples:
        v = int(round(s * 32767.0))
        frames += struct.pack('<h', max(-32768, min(32767, v)))
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def read_wav(path):
    with wave.open(path, 'rb') as w:
        assert w.getsampwidth() == 2 and w.getnchannels() == 1
        rate = w.getframerate()
        data = w.readframes(w.getnframes())
    count = len(data) // 2
    return rate, [v / 32768.0 for v in struct.unpack('<%dh' % count, data)]


# ---------------------------------------------------------------- voices


def bell(freq, rate, seconds, velocity, ring=1.0):
    """Soft bell: a few partials, upper ones slightly inharmonic and shorter."""
    partials = ((1.0, 1.0, 1.6), (2.0, 0.32, 0.9), (3.01, 0.10, 0.5),
                (4.07, 0.14, 0.35), (6.12, 0.04, 0.2))
    length = int(seconds * rate)
    out = [0.0] * length
    for ratio, amp, tau in partials:
        f = freq * ratio
        if f > rate * 0.45:
            continue
        w = TAU * f / rate
        decay = math.exp(-1.0 / (tau * ring * rate))
        a = amp * velocity
        for i in range(length):
            out[i] += a * math.sin(w * i)
            a *= decay
    env = attack_release(length, rate, 0.004, 0.25)
    return [s * e for s, e in zip(out, env)]


def pluck(freq, rate, seconds, velocity):
    """Harp-like pluck: harmonics falling off in level and dying faster as they rise."""
    length = int(seconds * rate)
    out = [0.0] * length
    for k in range(1, 7):
        f = freq * k
        if f > rate * 0.45:
            break
        w = TAU * f / rate
        decay = math.exp(-1.0 / (0.9 / k ** 0.8 * rate))
        a = velocity / k ** 1.6
        for i in range(length):
            out[i] += a * math.sin(w * i)
            a *= decay
    env = attack_release(length, rate, 0.003, 0.2)
    return [s * e for s, e in zip(out, env)]


def pad_note(freq, rate, seconds, velocity, attack, release):
    """Warm pad: two oscillators a few cents apart with a little second harmonic."""
    length = int(seconds * rate)
    detune = 2.0 ** (5.0 / 1200.0)
    w1 = TAU * freq / detune / rate
    w2 = TAU * freq * detune / rate
    wh = TAU * freq * 2.0 / rate
    env = attack_release(length, rate, attack, release)
    return [velocity * e * (0.5 * math.sin(w1 * i) + 0.5 * math.sin(w2 * i + 1.0)
                            + 0.12 * math.sin(wh * i))
            for i, e in enumerate(env)]


# ---------------------------------------------------------------- music

MUSIC_RATE = 22050
BPM = 80
BEATS_PER_BAR = 4
BAR_SAMPLES = MUSIC_RATE * 60 * BEATS_PER_BAR // BPM  # 66150: a bar is 3 s exactly

# A minor, with a lydian colour in bar 6 and the major dominant at the end
# leading back into the first bar.
CHORDS = [
    ('A2', ['A3', 'C4', 'E4', 'B4']),    # Am(add9)
    ('F2', ['F3', 'A3', 'C4', 'E4']),    # Fmaj7
    ('D2', ['D3', 'F3', 'A3', 'E4']),    # Dm9
    ('E2', ['E3', 'A3', 'B3', 'D4']),    # E7sus4
    ('A2', ['A3', 'C4', 'E4', 'G4']),    # Am7
    ('F2', ['F3', 'A3', 'B3', 'E4']),    # Fmaj7#11
    ('D2', ['D3', 'F3', 'A3', 'B3']),    # Dm6
    ('E2', ['E3', 'G#3', 'B3', 'D4']),   # E7
]

# (bar, beat, note, beats): sparse, answering itself, ending on D5 so that the
# E5 of bar 1 feels like the next step when the loop comes round.
MELODY = [
    (0, 0, 'E5', 1.5), (0, 1.5, 'D5', 0.5), (0, 2, 'C5', 1), (0, 3, 'B4', 1),
    (1, 0, 'C5', 2), (1, 2, 'A4', 1), (1, 3, 'E5', 1),
    (2, 0, 'F5', 1.5), (2, 1.5, 'E5', 0.5), (2, 2, 'D5', 1), (2, 3, 'A4', 1),
    (3, 0, 'B4', 2), (3, 2, 'E5', 1), (3, 3, 'D5', 1),
    (4, 0, 'C5', 1.5), (4, 1.5, 'B4', 0.5), (4, 2, 'A4', 1), (4, 3, 'E4', 1),
    (5, 0, 'A4', 1), (5, 1, 'B4', 1), (5, 2, 'C5', 1), (5, 3, 'E5', 1),
    (6, 0, 'D5', 2), (6, 2, 'F5', 1), (6, 3, 'E5', 1),
    (7, 0, 'B4', 1.5), (7, 1.5, 'G#4', 0.5), (7, 2, 'B4', 1), (7, 3, 'D5', 1),
]


def beat_samples(bar, beat):
    return bar * BAR_SAMPLES + int(round(beat * BAR_SAMPLES / BEATS_PER_BAR))


def make_music(rng):
    rate = MUSIC_RATE
    size = BAR_SAMPLES * len(CHORDS)
    bar_s = BAR_SAMPLES / rate
    pads = [0.0] * size
    lead = [0.0] * size

    for bar, (root, notes) in enumerate(CHORDS):
        start = bar * BAR_SAMPLES
        # Each chord swells in over a second and fades while the next one
        # swells, so neighbouring chords cross-fade (the last into the first).
        for name in notes:
            add_wrapped(pads, start - int(0.6 * rate),
                        pad_note(midi_hz(n(name)), rate, bar_s + 1.8, 0.11, 1.2, 1.6))
        add_wrapped(pads, start, pad_note(midi_hz(n(root)), rate, bar_s + 1.0, 0.16, 0.3, 1.2))
        # Off-beat plucks climbing the chord, quiet, behind the melody.
        arp = notes[:3] + [notes[1]]
        for step, name in enumerate(arp):
            vel = 0.10 * (0.85 + 0.3 * rng.random())
            add_wrapped(lead, start + beat_samples(0, step + 0.5),
                        pluck(midi_hz(n(name) + 12), rate, 1.6, vel))

    for bar, beat, name, beats in MELODY:
        vel = 0.24 * (0.9 + 0.2 * rng.random())
        ring = 0.5 + 0.25 * beats
        add_wrapped(lead, beat_samples(bar, beat), bell(midi_hz(n(name)), rate, 3.5, vel, ring))

    # A slow swell over the whole loop; whole cycles only, so it joins up.
    swell = [1.0 + 0.12 * math.sin(TAU * 2 * i / size) for i in range(size)]
    pads = one_pole_circular([p * s for p, s in zip(pads, swell)], 1800.0, rate)

    # A dotted-quarter echo on the melody, on the loop like everything else.
    echo = int(round(1.5 * BAR_SAMPLES / BEATS_PER_BAR))
    lead = [x + 0.28 * lead[i - echo] + 0.08 * lead[i - 2 * echo] for i, x in enumerate(lead)]

    mix = [p + l for p, l in zip(pads, lead)]
    mix = reverb_circular(mix, rate, 0.35)
    mix = one_pole_circular(mix, 5000.0, rate)
    mean = sum(mix) / size
    return rate, normalise([m - mean for m in mix], -6.0)


# ---------------------------------------------------------------- effects

FX_RATE = 44100


def make_click(rng):
    """A soft tap: a short falling tone with a breath of filtered noise on top."""
    rate = FX_RATE
    length = int(0.060 * rate)
    out = [0.0] * length
    phase = 0.0
    noise = 0.0
    for i in range(length):
        t = i / rate
        f = 620.0 + 480.0 * math.exp(-t / 0.006)
        phase += TAU * f / rate
        body = math.sin(phase) * math.exp(-t / 0.009)
        overtone = 0.25 * math.sin(2.7 * phase) * math.exp(-t / 0.003)
        noise += 0.35 * ((rng.random() * 2.0 - 1.0) - noise)  # gentle low-pass
        out[i] = body + overtone + 0.5 * noise * math.exp(-t / 0.0025)
    env = attack_release(length, rate, 0.0008, 0.015)
    return rate, normalise([s * e for s, e in zip(out, env)], -6.0)


def make_chime(rng):
    """Three rising bell tones (A major: A5, C#6, E6), the last one ringing longest."""
    rate = FX_RATE
    length = int(0.600 * rate)
    out = [0.0] * length
    tones = ((n('A5'), 0.000, 0.75, 0.7), (n('C#6'), 0.085, 0.8, 0.8), (n('E6'), 0.170, 1.0, 1.2))
    for note, at, vel, ring in tones:
        start = int(at * rate)
        tone = bell(midi_hz(note), rate, 0.600 - at, vel * (0.97 + 0.06 * rng.random()), ring * 0.22)
        for i, s in enumerate(tone):
            out[start + i] += s
    env = attack_release(length, rate, 0.001, 0.12)
    return rate, normalise([s * e for s, e in zip(out, env)], -6.0)


def make_escape(rng):
    """A door swings open: a rising D major arpeggio of bells over a warm pad chord that
    swells in under it and rings on, 1.4 s."""
    rate = FX_RATE
    total = 1.4
    length = int(total * rate)
    out = [0.0] * length
    for name in ('D4', 'F#4', 'A4', 'D5'):
        pad = pad_note(midi_hz(n(name)), rate, total, 0.09, 0.18, 0.7)
        for i, v in enumerate(pad):
            out[i] += v
    tones = (('D5', 0.00, 0.55), ('F#5', 0.09, 0.6), ('A5', 0.18, 0.7), ('D6', 0.27, 0.85), ('F#6', 0.40, 0.55))
    for name, at, vel in tones:
        start = int(at * rate)
        tone = bell(midi_hz(n(name)), rate, total - at, vel * (0.97 + 0.06 * rng.random()), 0.5)
        for i, v in enumerate(tone[:length - start]):
            out[start + i] += v
    env = attack_release(length, rate, 0.001, 0.35)
    return rate, normalise([v * e for v, e in zip(out, env)], -6.0)


# ---------------------------------------------------------------- checks


def stats(samples):
    peak = max(abs(s) for s in samples)
    rms = math.sqrt(sum(s * s for s in samples) / len(samples))
    db = lambda v: 20.0 * math.log10(v) if v > 0 else float('-inf')
    return db(peak), db(rms)


def seam(samples):
    """The jump from the last sample to the first, against the steps right
    beside it and against the loop's ordinary steps."""
    steps = [abs(b - a) for a, b in zip(samples, samples[1:])]
    beside = max(steps[:8] + steps[-8:])
    steps.sort()
    jump = abs(samples[0] - samples[-1])
    return jump, beside, steps[len(steps) // 2], steps[int(len(steps) * 0.99)]


def report(folder):
    ok = True
    for name in ('1_music.wav', '2_click.wav', '3_chime.wav', '4_escape.wav'):
        rate, s = read_wav(os.path.join(folder, name))
        peak, rms = stats(s)
        print('%-12s %6d Hz %8.3f s  peak %6.2f dBFS  rms %6.2f dBFS  ends %+.4f / %+.4f'
              % (name, rate, len(s) / rate, peak, rms, s[0], s[-1]))
        if name == '1_music.wav':
            jump, beside, median, p99 = seam(s)
            print('%-12s seam jump %.5f; largest step beside it %.5f; median step %.5f; '
                  '99th percentile %.5f' % ('', jump, beside, median, p99))
            ok = ok and jump <= 1.5 * beside and jump <= p99
    return ok


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument('--out', default=os.path.join(here, '..', '..', 'content', 'Sounds'),
                    help='folder to write into (default: content/Sounds)')
    ap.add_argument('--check', action='store_true', help='only measure the files already in --out')
    args = ap.parse_args()
    out = os.path.normpath(args.out)
    if not args.check:
        os.makedirs(out, exist_ok=True)
        rng = random.Random(SEED)
        for name, make in (('1_music.wav', make_music), ('2_click.wav', make_click),
                           ('3_chime.wav', make_chime), ('4_escape.wav', make_escape)):
            rate, samples = make(rng)
            write_wav(os.path.join(out, name), rate, samples)
    return 0 if report(out) else 1


if __name__ == '__main__':
    sys.exit(main())
