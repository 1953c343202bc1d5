#!/usr/bin/python3
"""Makes every sound under Resources/: the card effects, the spoken announcements and the music.

    /usr/bin/python3 tools/make_sounds.py          (needs sox, espeak-ng and oggenc:
                                                   tools/setup.sh --tools installs them)

Effects are shaped noise and tones from sox. Announcements are spoken by espeak-ng with an English
voice and a little sox reverb. The music pieces are written down below as notes; each note is
synthesised by sox and the tool lays them out on a timeline. A piece's length is a whole number of
bars, and whatever sounds past its end (note and reverb tails) is folded back onto its start, so
the piece loops without a gap or a click. Everything is mono Ogg Vorbis, kept small.
"""

import array
import os
import shutil
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESOURCES = os.path.join(ROOT, "Resources")
RATE = 44100
WORK = None  # temporary folder, set in main()


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def encode(wav_path, ogg_path, quality):
    os.makedirs(os.path.dirname(ogg_path), exist_ok=True)
    run("oggenc", "-Q", "-q", str(quality), "-o", ogg_path, wav_path)


def temp(name):
    return os.path.join(WORK, name)


# ---- Effects ------------------------------------------------------------------------------------

# name: sox synth/effect arguments after "sox -n -r 44100 -b 16 -c 1 out.wav"; several parts are
# mixed together.
EFFECTS = {
    # a card drawn off the stock: a short rising then falling paper swish
    "Pull": [["synth", "0.20", "pinknoise", "highpass", "1200", "bandpass", "3200", "1.2q",
              "fade", "t", "0.07", "0.20", "0.12", "gain", "-4"]],
    # a card sliding over the cloth: softer and lower
    "Move": [["synth", "0.26", "whitenoise", "bandpass", "1700", "0.9q", "lowpass", "4000",
              "fade", "q", "0.09", "0.26", "0.16", "gain", "-9"]],
    # a card laid down: a soft tap with a little body
    "Put": [["synth", "0.09", "whitenoise", "lowpass", "2600", "fade", "0", "0.09", "0.08",
             "gain", "-6"],
            ["synth", "0.10", "sine", "210:120", "fade", "0", "0.10", "0.09", "gain", "-10"]],
    # a card slammed on the table: a hard knock with a low thump
    "Slam": [["synth", "0.32", "brownnoise", "lowpass", "1400", "fade", "0", "0.32", "0.30",
              "gain", "-1"],
             ["synth", "0.30", "sine", "110:45", "fade", "0", "0.30", "0.27", "gain", "-3"],
             ["synth", "0.04", "whitenoise", "highpass", "1500", "fade", "0", "0.04", "0.035",
              "gain", "-6"]],
    # a card let go of: a light snap
    "Release": [["synth", "0.06", "whitenoise", "highpass", "2200", "fade", "0", "0.06", "0.055",
                 "gain", "-7"],
                ["synth", "0.05", "sine", "1400:900", "fade", "0", "0.05", "0.045", "gain",
                 "-14"]],
}


def make_effects():
    for name, parts in EFFECTS.items():
        part_files = []
        for index, part in enumerate(parts):
            path = temp(f"{name}{index}.wav")
            run("sox", "-n", "-r", str(RATE), "-b", "16", "-c", "1", path, *part)
            part_files.append(path)
        mixed = temp(f"{name}.wav")
        if len(part_files) == 1:
            shutil.copy(part_files[0], mixed)
        else:
            run("sox", "-m", *part_files, mixed)
        final = temp(f"{name}_n.wav")
        run("sox", mixed, final, "norm", "-2", "pad", "0", "0.02")
        encode(final, os.path.join(RESOURCES, "Sounds", f"{name}.ogg"), 3)


# ---- Speech -------------------------------------------------------------------------------------

ANNOUNCEMENTS = {
    "AKiss": "A kiss!",
    "OneSoldierSwapsTheSide": "One soldier swaps the side!",
    "TwoSoldierSwapTheSide": "Two soldiers swap the side!",
    "DeathKiss": "Death kiss!",
    "AngleKiss": "Angel kiss!",
    "CleanDeck": "Clean deck!",
    "Hellfire": "Hellfire!",
    "Poison": "Poison!",
    "Flash": "Flash!",
    "GoldenIllusion": "Golden illusion!",
    "OfficerPower": "Officer power!",
    "FiveHeros": "Five heroes!",
}


def make_speech():
    for name, text in ANNOUNCEMENTS.items():
        raw = temp(f"say_{name}.wav")
        # American English, a little faster and higher than the default, stressed and bright
        run("espeak-ng", "-v", "en-us", "-s", "150", "-p", "62", "-a", "170", "-g", "2",
            "-w", raw, text)
        final = temp(f"say_{name}_r.wav")
        run("sox", raw, "-r", "22050", "-b", "16", "-c", "1", final,
            "highpass", "90", "treble", "+3", "reverb", "28", "50", "45", "100", "8",
            "norm", "-1", "silence", "1", "0.01", "0.2%", "reverse", "silence", "1", "0.01",
            "0.2%", "reverse", "pad", "0.02", "0.05")
        encode(final, os.path.join(RESOURCES, "Speech", f"{name}.ogg"), 2)


# ---- Music --------------------------------------------------------------------------------------
#
# A piece: tempo in beats per minute, beats per bar, number of bars, and voices. Each voice is an
# instrument, a gain and a line of notes: "pitch:beats" separated by blanks, "r:beats" a rest,
# "C4+E4+G4:4" a chord; "|" is only for reading. A line shorter than the piece repeats.

NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def frequency(name):
    letter, rest = name[0], name[1:]
    step = NOTE_INDEX[letter]
    while rest and rest[0] in "#b":
        step += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    midi = 12 * (octave + 1) + step
    return 440.0 * 2 ** ((midi - 69) / 12)


# instrument: sox synth arguments for one note of `seconds` at `hz`
def instrument_args(instrument, hz, seconds):
    s = f"{seconds:.4f}"
    release = f"{min(0.25, seconds * 0.5):.4f}"
    if instrument == "pluck":
        return ["synth", s, "pluck", f"{hz:.3f}", "fade", "0.003", s, release]
    if instrument == "bass":
        return ["synth", s, "triangle", f"{hz:.3f}", "lowpass", "900", "fade", "0.005", s,
                release]
    if instrument == "pad":
        return ["synth", s, "sawtooth", f"{hz:.3f}", "lowpass", "1100", "fade", "h",
                f"{min(0.4, seconds * 0.4):.4f}", s, f"{min(0.6, seconds * 0.5):.4f}"]
    if instrument == "lead":
        return ["synth", s, "square", f"{hz:.3f}", "lowpass", "2200", "fade", "0.01", s,
                release]
    if instrument == "bell":
        return ["synth", s, "sine", f"{hz:.3f}", "fade", "0.002", s, f"{seconds * 0.9:.4f}"]
    if instrument == "kick":
        return ["synth", "0.22", "sine", "130:42", "fade", "0", "0.22", "0.2"]
    if instrument == "snare":
        return ["synth", "0.16", "whitenoise", "bandpass", "1900", "0.7q", "fade", "0", "0.16",
                "0.15"]
    if instrument == "hat":
        return ["synth", "0.05", "whitenoise", "highpass", "7000", "fade", "0", "0.05", "0.045"]
    raise ValueError(instrument)


NOTE_CACHE = {}


def note_samples(instrument, pitch, seconds):
    key = (instrument, pitch, round(seconds, 4))
    if key in NOTE_CACHE:
        return NOTE_CACHE[key]
    hz = frequency(pitch) if pitch[0] in NOTE_INDEX else 0.0
    path = temp(f"note{len(NOTE_CACHE)}.wav")
    run("sox", "-n", "-r", str(RATE), "-b", "16", "-c", "1", path,
        *instrument_args(instrument, hz, seconds))
    with wave.open(path, "rb") as source:
        data = array.array("h", source.readframes(source.getnframes()))
    if sys.byteorder == "big":
        data.byteswap()
    NOTE_CACHE[key] = data
    return data


def parse_line(line):
    events = []  # (beat offset, beats, [pitches])
    beat = 0.0
    for token in line.split():
        if token == "|":
            continue
        pitches, beats = token.split(":")
        beats = float(beats)
        if pitches != "r":
            events.append((beat, beats, pitches.split("+")))
        beat += beats
    return events, beat


def render_piece(piece):
    seconds_per_beat = 60.0 / piece["tempo"]
    total_beats = piece["bars"] * piece["beats_per_bar"]
    length = int(round(total_beats * seconds_per_beat * RATE))
    mix = array.array("f", bytes(4 * length * 2))  # room for tails, folded back below
    for instrument, gain, line in piece["voices"]:
        events, line_beats = parse_line(line)
        amplitude = 10 ** (gain / 20) / 32768.0
        repeat = 0.0
        while repeat < total_beats:
            for beat, beats, pitches in events:
                start_beat = repeat + beat
                if start_beat >= total_beats:
                    break
                start = int(round(start_beat * seconds_per_beat * RATE))
                for pitch in pitches:
                    samples = note_samples(instrument, pitch, beats * seconds_per_beat)
                    end = min(len(samples), len(mix) - start)
                    for i in range(end):
                        mix[start + i] += samples[i] * amplitude
            repeat += line_beats
    return mix, length


def write_wav(path, samples, rate=RATE):
    data = array.array("h", samples)
    if sys.byteorder == "big":
        data.byteswap()
    with wave.open(path, "wb") as target:
        target.setnchannels(1)
        target.setsampwidth(2)
        target.setframerate(rate)
        target.writeframes(data.tobytes())


def to_int16(values, peak_target=0.85):
    peak = max(1e-9, max(abs(v) for v in values))
    scale = peak_target * 32767 / peak
    return [max(-32768, min(32767, int(round(v * scale)))) for v in values]


def fold(samples, length):
    """Adds everything past length onto the start, so the piece loops seamlessly."""
    out = list(samples[:length])
    for i in range(length, len(samples)):
        out[i % length] += samples[i]
    return out


def make_piece(name, piece):
    mix, length = render_piece(piece)
    dry = temp(f"{name}_dry.wav")
    write_wav(dry, to_int16(mix, 0.6))
    wet = temp(f"{name}_wet.wav")
    run("sox", dry, wet, "reverb", str(piece.get("reverb", 40)), "50", "70", "100", "10")
    with wave.open(wet, "rb") as source:
        data = array.array("h", source.readframes(source.getnframes()))
    if sys.byteorder == "big":
        data.byteswap()
    looped = fold([float(v) for v in data], length)
    final = temp(f"{name}.wav")
    write_wav(final, to_int16(looped))
    encode(final, os.path.join(RESOURCES, "Music", f"{name}.ogg"), 0)


# Four-bar chord changes written out once per piece; the lines below spell them note by note.
PIECES = {
    # Outside matches: calm, warm, A minor - F - C - G, 84 bpm, 12 bars (about 34 s).
    "Lobby": {
        "tempo": 84, "beats_per_bar": 4, "bars": 12, "reverb": 55,
        "voices": [
            ("pad", -14, "A3+C4+E4:4 | F3+A3+C4:4 | C4+E4+G4:4 | G3+B3+D4:4"),
            ("bass", -8, "A2:2 A2:2 | F2:2 F2:2 | C3:2 C3:2 | G2:2 G2:2"),
            ("pluck", -11, "A4:0.5 C5:0.5 E5:0.5 C5:0.5 A4:0.5 C5:0.5 E5:0.5 C5:0.5 | "
                           "F4:0.5 A4:0.5 C5:0.5 A4:0.5 F4:0.5 A4:0.5 C5:0.5 A4:0.5 | "
                           "G4:0.5 C5:0.5 E5:0.5 C5:0.5 G4:0.5 C5:0.5 E5:0.5 C5:0.5 | "
                           "G4:0.5 B4:0.5 D5:0.5 B4:0.5 G4:0.5 B4:0.5 D5:0.5 B4:0.5"),
            ("bell", -13, "r:16 | E5:1.5 D5:0.5 C5:2 | A4:2 C5:2 | E5:1 G5:1 E5:2 | D5:3 r:1 | "
                          "r:16"),
        ],
    },
    # In a match, no attack yet: steady and light, D minor - Bb - F - C, 100 bpm, 14 bars.
    "Game": {
        "tempo": 100, "beats_per_bar": 4, "bars": 14, "reverb": 35,
        "voices": [
            ("pad", -16, "D4+F4+A4:4 | Bb3+D4+F4:4 | F3+A3+C4:4 | C4+E4+G4:4"),
            ("bass", -7, "D2:1 r:0.5 D2:0.5 A2:1 D2:1 | Bb1:1 r:0.5 Bb1:0.5 F2:1 Bb1:1 | "
                         "F2:1 r:0.5 F2:0.5 C3:1 F2:1 | C2:1 r:0.5 C2:0.5 G2:1 C2:1"),
            ("pluck", -12, "D5:0.5 A4:0.5 F4:0.5 A4:0.5 D5:0.5 A4:0.5 F4:0.5 A4:0.5 | "
                           "D5:0.5 Bb4:0.5 F4:0.5 Bb4:0.5 D5:0.5 Bb4:0.5 F4:0.5 Bb4:0.5 | "
                           "C5:0.5 A4:0.5 F4:0.5 A4:0.5 C5:0.5 A4:0.5 F4:0.5 A4:0.5 | "
                           "C5:0.5 G4:0.5 E4:0.5 G4:0.5 C5:0.5 G4:0.5 E4:0.5 G4:0.5"),
            ("hat", -20, "C4:0.5 C4:0.5 C4:0.5 C4:0.5 C4:0.5 C4:0.5 C4:0.5 C4:0.5"),
            ("lead", -17, "r:16 | A4:1 D5:1 F5:1.5 E5:0.5 | D5:2 F5:2 | C5:1 A4:1 F4:1 A4:1 | "
                          "G4:3 r:1"),
        ],
    },
    # The first attack: tense, driving, E minor - C - D - B7, 120 bpm, 16 bars (32 s).
    "FirstAttack": {
        "tempo": 120, "beats_per_bar": 4, "bars": 16, "reverb": 30,
        "voices": [
            ("pad", -17, "E4+G4+B4:4 | C4+E4+G4:4 | D4+F#4+A4:4 | B3+D#4+F#4:4"),
            ("bass", -6, "E2:0.5 E2:0.5 E2:0.5 E3:0.5 E2:0.5 E2:0.5 D3:0.5 E2:0.5 | "
                         "C2:0.5 C2:0.5 C2:0.5 C3:0.5 C2:0.5 C2:0.5 B2:0.5 C2:0.5 | "
                         "D2:0.5 D2:0.5 D2:0.5 D3:0.5 D2:0.5 D2:0.5 C3:0.5 D2:0.5 | "
                         "B1:0.5 B1:0.5 B1:0.5 B2:0.5 B1:0.5 B1:0.5 A2:0.5 B1:0.5"),
            ("kick", -6, "C2:1 C2:1 C2:1 C2:1"),
            ("snare", -12, "r:1 C4:1 r:1 C4:1"),
            ("hat", -19, "C4:0.5 C4:0.5 C4:0.5 C4:0.5 C4:0.5 C4:0.5 C4:0.5 C4:0.5"),
            ("lead", -15, "r:16 | B4:1 E5:1 G5:1 F#5:1 | E5:2 G4:2 | A4:1 D5:1 F#5:1 E5:1 | "
                          "D#5:3 r:1"),
        ],
    },
    # Further attacks: fiercer still, C minor - Ab - Bb - G, 138 bpm, 18 bars (about 31 s).
    "NextAttack": {
        "tempo": 138, "beats_per_bar": 4, "bars": 18, "reverb": 25,
        "voices": [
            ("pad", -18, "C4+Eb4+G4:4 | Ab3+C4+Eb4:4 | Bb3+D4+F4:4 | G3+B3+D4:4"),
            ("bass", -6, "C2:0.5 C3:0.5 C2:0.5 C3:0.5 C2:0.5 C3:0.5 C2:0.5 C3:0.5 | "
                         "Ab1:0.5 Ab2:0.5 Ab1:0.5 Ab2:0.5 Ab1:0.5 Ab2:0.5 Ab1:0.5 Ab2:0.5 | "
                         "Bb1:0.5 Bb2:0.5 Bb1:0.5 Bb2:0.5 Bb1:0.5 Bb2:0.5 Bb1:0.5 Bb2:0.5 | "
                         "G1:0.5 G2:0.5 G1:0.5 G2:0.5 G1:0.5 G2:0.5 G1:0.5 G2:0.5"),
            ("kick", -5, "C2:1 C2:1 C2:1 C2:0.5 C2:0.5"),
            ("snare", -11, "r:1 C4:1 r:1 C4:1"),
            ("hat", -18, "C4:0.25 C4:0.25 C4:0.25 C4:0.25"),
            ("lead", -14, "G4:0.5 C5:0.5 Eb5:0.5 G5:0.5 F5:1 Eb5:1 | Eb5:0.5 C5:0.5 Ab4:1 C5:2 | "
                          "D5:0.5 F5:0.5 Bb5:1 Ab5:0.5 G5:0.5 F5:1 | G5:2 F5:1 D5:1"),
        ],
    },
    # The match result: broad and bright, C - G - Am - F, 76 bpm, 10 bars (about 32 s).
    "Result": {
        "tempo": 76, "beats_per_bar": 4, "bars": 10, "reverb": 60,
        "voices": [
            ("pad", -13, "C4+E4+G4:4 | G3+B3+D4:4 | A3+C4+E4:4 | F3+A3+C4:4"),
            ("bass", -8, "C2:4 | G1:4 | A1:4 | F1:4"),
            ("bell", -11, "C5:1 E5:1 G5:1 C6:1 | B5:1 G5:1 D5:2 | C5:1 E5:1 A5:2 | "
                          "A5:1 F5:1 C5:2"),
            ("pluck", -14, "G4:0.5 C5:0.5 E5:0.5 C5:0.5 G4:0.5 C5:0.5 E5:0.5 C5:0.5 | "
                           "G4:0.5 B4:0.5 D5:0.5 B4:0.5 G4:0.5 B4:0.5 D5:0.5 B4:0.5 | "
                           "A4:0.5 C5:0.5 E5:0.5 C5:0.5 A4:0.5 C5:0.5 E5:0.5 C5:0.5 | "
                           "F4:0.5 A4:0.5 C5:0.5 A4:0.5 F4:0.5 A4:0.5 C5:0.5 A4:0.5"),
        ],
    },
}


def main():
    global WORK
    for tool in ("sox", "espeak-ng", "oggenc"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing: run tools/setup.sh --tools")
    WORK = tempfile.mkdtemp(prefix="quill9-sounds-")
    try:
        make_effects()
        make_speech()
        for name, piece in PIECES.items():
            make_piece(name, piece)
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
    total = 0
    for folder in ("Sounds", "Speech", "Music"):
        for name in sorted(os.listdir(os.path.join(RESOURCES, folder))):
            total += os.path.getsize(os.path.join(RESOURCES, folder, name))
    print(f"sounds written, {total // 1024} KiB in all")


if __name__ == "__main__":
    main()
