#!/usr/bin/env bash
# Synthesises the game's sound effects with sox and encodes them as small mono MP3s with lame.
# Usage: make_sounds.sh RESOURCE_ROOT   (writes RESOURCE_ROOT/sound/*.mp3)
set -euo pipefail

root="${1:-Resources}"
out="$root/sound"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# -R keeps noise and pluck generators repeatable, so a rebuild gives identical files.
SOX=(sox -R -q)
FMT=(-r 44100 -c 1 -b 16)

# tone FILE DURATION VOICE... : one synth voice with a quick attack and a decaying tail.
tone() {
  local file="$1" dur="$2"
  shift 2
  "${SOX[@]}" -n "${FMT[@]}" "$tmp/$file" synth "$dur" "$@" fade l 0.004 "$dur" "$(awk "BEGIN{print $dur*0.8}")"
}

# bell FILE DURATION FREQ : a sine with a quieter octave, which reads as a soft chime.
bell() {
  local file="$1" dur="$2" f="$3"
  tone "$file.a.wav" "$dur" sine "$f"
  tone "$file.b.wav" "$dur" sine "$(awk "BEGIN{print $f*2}")"
  "${SOX[@]}" -m -v 0.8 "$tmp/$file.a.wav" -v 0.25 "$tmp/$file.b.wav" "$tmp/$file"
}

# delay IN OUT SECONDS
delay() { "${SOX[@]}" "$tmp/$1" "$tmp/$2" pad "$3"; }

# mix OUT IN... : overlays the inputs (each already padded to its start time).
mix() {
  local o="$1"
  shift
  local args=()
  for f in "$@"; do args+=("$tmp/$f"); done
  if ((${#args[@]} == 1)); then cp "${args[0]}" "$tmp/$o"; else "${SOX[@]}" -m "${args[@]}" "$tmp/$o"; fi
}

# finish NAME PEAK_DB : softens the harsh top end, normalises to the peak and encodes NAME.mp3.
finish() {
  local name="$1" level="$2"
  "${SOX[@]}" "$tmp/$name.wav" "${FMT[@]}" "$tmp/$name.final.wav" lowpass 7000 gain -n "$level"
  lame --quiet --noreplaygain -m m -b 64 "$tmp/$name.final.wav" "$out/$name.mp3"
  printf 'sound/%s.mp3: %s s, %s bytes\n' "$name" "$(soxi -D "$tmp/$name.final.wav")" "$(stat -c %s "$out/$name.mp3")"
}

# Button press: a crisp, very short downward blip.
tone click.wav 0.03 sine 2000:1300
finish click -6

# Cell tap: a light high beep, softer than a button.
bell beep.wav 0.08 1320
finish beep -8

# Number pad: a lower, woody tick so entering digits feels different from tapping cells.
tone clickno.a.wav 0.07 triangle 820:520
tone clickno.b.wav 0.02 pinknoise
mix clickno.wav clickno.a.wav clickno.b.wav
finish clickno -7

# Pencil tool: a short paper swish.
"${SOX[@]}" -n "${FMT[@]}" "$tmp/flip.wav" synth 0.12 pinknoise band 3800 1800 fade q 0.02 0.12 0.09
finish flip -9

# Fill or clear all candidates: a longer swish with three quick rising ticks.
"${SOX[@]}" -n "${FMT[@]}" "$tmp/flipall.n.wav" synth 0.28 pinknoise band 3200 2200 fade q 0.05 0.28 0.16
tone flipall.1.wav 0.06 sine 1568
tone flipall.2.raw.wav 0.06 sine 1976
tone flipall.3.raw.wav 0.08 sine 2349
delay flipall.2.raw.wav flipall.2.wav 0.07
delay flipall.3.raw.wav flipall.3.wav 0.14
mix flipall.wav flipall.n.wav flipall.1.wav flipall.2.wav flipall.3.wav
finish flipall -7

# New game: two plucked notes going up, G5 then C6.
tone newgame.1.wav 0.35 pluck 784
tone newgame.2.raw.wav 0.4 pluck 1046.5
delay newgame.2.raw.wav newgame.2.wav 0.12
mix newgame.wav newgame.1.wav newgame.2.wav
finish newgame -4

# A row, column or box became full: a two-note sparkle, E6 and B6.
bell rowdone.1.wav 0.28 1318.5
bell rowdone.2.raw.wav 0.32 1975.5
delay rowdone.2.raw.wav rowdone.2.wav 0.07
mix rowdone.wav rowdone.1.wav rowdone.2.wav
finish rowdone -5

# All nine of a digit are placed: a quick major arpeggio C6 E6 G6 C7.
parts=()
i=0
for f in 1046.5 1318.5 1568 2093; do
  bell "nodone.$i.raw.wav" 0.3 "$f"
  delay "nodone.$i.raw.wav" "nodone.$i.wav" "$(awk "BEGIN{print $i*0.06}")"
  parts+=("nodone.$i.wav")
  i=$((i + 1))
done
mix nodone.wav "${parts[@]}"
finish nodone -4

# Solved: a little fanfare, C5 E5 G5 rising into a held C major chord.
parts=()
i=0
for f in 523.25 659.25 784; do
  tone "win.$i.raw.wav" 0.22 pluck "$f"
  delay "win.$i.raw.wav" "win.$i.wav" "$(awk "BEGIN{print $i*0.11}")"
  parts+=("win.$i.wav")
  i=$((i + 1))
done
for f in 1046.5 1318.5 1568 523.25; do
  bell "win.$i.raw.wav" 0.8 "$f"
  delay "win.$i.raw.wav" "win.$i.wav" 0.34
  parts+=("win.$i.wav")
  i=$((i + 1))
done
mix win.wav "${parts[@]}"
finish win -3
