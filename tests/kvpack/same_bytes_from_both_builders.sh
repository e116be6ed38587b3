#!/usr/bin/env bash
# The native kvpack and kvpack.exe under Wine write byte-identical Packages from the same
# inputs, as one file and as a volume set, in a time zone with summer time and with files
# from both halves of the year.
#
#   same_bytes_from_both_builders.sh NATIVE_KVPACK KVPACK_EXE VERSIONED_EXE WINE_RUNNER [ARGS...]
set -eu

native=$1 exe=$2 versioned=$3
shift 3
if [ ! -x "$native" ]; then
  echo "no native kvpack at $native; build the native tree first (make native)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kvboth.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# The inputs: a module stand-in, install information, a 2 x 2 24-bit bitmap, texts, a source
# folder with subfolders, an empty folder, a versioned program and data, two miscellaneous files.
{ printf 'MZ'; head -c 69630 /dev/zero; } > KVinst28.exe
printf '[General]\r\nTitle=Both Builders\r\n[Info]\r\nLicenseInfo=1\r\nPreInfo=1\r\n' > setup.ini
printf '[MiscFile]\r\nMiscFile1={WinSysDir}\\kvboth.exe,1,0,1\r\nMiscFile2={InstallDir}\\n.txt,2,1\r\n' >> setup.ini
printf 'BM\106\0\0\0\0\0\0\0\066\0\0\0\050\0\0\0\002\0\0\0\002\0\0\0\001\0\030\0' > wizard.bmp
printf '\0\0\0\0\020\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' >> wizard.bmp
printf '\377\0\0\0\377\0\0\0\0\0\377\377\377\377\0\0' >> wizard.bmp
printf 'Licence\nin two lines\n' > license.txt
printf 'Information\r\n' > readme.txt
mkdir -p src/bin src/docs/empty misc out/native out/win32
cp "$versioned" src/bin/versioned.exe
seq 1 40000 > src/numbers.txt
head -c 150000 /dev/urandom > src/bin/noise.bin
printf 'a\r\n' > src/a.txt
printf 'Z\r\n' > src/Z.txt
cp "$versioned" misc/kvboth.exe
printf 'notes\r\n' > misc/notes.txt
find . -exec touch -d '2023-01-15 10:00:01 UTC' {} +
touch -d '2023-07-15 10:00:03 UTC' src/bin/versioned.exe src/a.txt misc/notes.txt

inputs=(--module KVinst28.exe --info setup.ini --bitmap wizard.bmp --license license.txt
        --preinfo readme.txt --source src --misc 1=misc/kvboth.exe --misc 2=misc/notes.txt)
export TZ=Europe/Berlin

for shape in single split; do
  options=()
  [ "$shape" = split ] && options=(--volume-size 90000)
  rm -f out/native/* out/win32/*
  "$native" build "${inputs[@]}" "${options[@]}" -o out/native/Setup.exe
  "$@" "$exe" build "${inputs[@]}" "${options[@]}" -o out/win32/Setup.exe
  names=$(ls out/native)
  if [ "$names" != "$(ls out/win32)" ]; then
    echo "$shape: the builders wrote different files: $(ls out/native) / $(ls out/win32)" >&2
    exit 1
  fi
  for name in $names; do
    if ! cmp "out/native/$name" "out/win32/$name"; then
      "$native" list out/native/Setup.exe >&2
      "$native" list out/win32/Setup.exe >&2
      exit 1
    fi
  done
  echo "$shape: identical ($names)"
done
"$native" verify out/native/Setup.exe
