#!/usr/bin/env bash
# zelvar-cli sheet: a configured catalogue article's printable sheet as a PDF, read back with
# poppler's tools as a user's viewer reads it: its text holds the SKU, the option names in the
# chosen language and the price in the shop's currency; its one picture is the configured article
# as `zelvar --screenshot` draws the same configuration; bad input writes no file. Exits 77
# (skipped) when this machine cannot render headless.
#
#     tests/cli/zelvar-cli-sheet-test.sh build/debug/apps/zelvar-cli/zelvar-cli \
#         build/debug/apps/zelvar/zelvar build/debug/data tests/cli/sheet-picture-compare.mjs
set -uo pipefail

cli=$1
app=$2
data=$3
compare=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for program in pdftotext pdfimages pdfinfo node; do
    if ! command -v "$program" >/dev/null; then
        echo "SKIP: $program is missing (scripts/install-deps installs it)"
        exit 77
    fi
done

tool=$cli
tool_args=(sheet --data "$data")
source "$(dirname "$0")/../support/shell-test.sh"

text() { # the PDF's text, one line per text line (poppler's warnings about the font kept out)
    pdftotext "$1" - 2>/dev/null
}

"$cli" sheet --data "$data" TableArvelund --out "$work/probe.pdf" --date 2026-12-25 \
    >/dev/null 2>"$work/err"
if [ $? -eq 4 ]; then
    echo "SKIP: this machine cannot render headless: $(cat "$work/err")"
    exit 77
fi

# German: the article's German data and the sheet's German words; a chosen option changes the
# SKU, the option's name and the price.
walnut=(TableArvelund --language de --set matTop=WAL --set dilLength=200 --date 2026-12-25)
run 0 "${walnut[@]}" --out "$work/de.pdf"
equals "$out" "$work/de.pdf" "what sheet prints"
de=$(text "$work/de.pdf")
for needle in "Arvelund Esstisch" "ARV-F-200-90-WAL-STR-STL" "Artikelnummer" "Platte" \
    "Holz, Nussbaum" "Länge" "200 cm" "Gestell" "Stahl schwarz" "Preis" "1.750 €" \
    "Diese Konfiguration öffnen" "Datum 2026-12-25" "Entwurf: Ilse Marvik, 2019"; do
    contains "$de" "$needle" "the German sheet"
done
# The link is printed, clickable and in the QR code (read by a real scanner off the printed
# page), and it opens this configuration again.
link=$(pdfinfo -url "$work/de.pdf" 2>/dev/null | awk 'NR > 1 { print $3 }' | sort -u)
contains "$link" "https://share.example.invalid/arvelund?" "the sheet's clickable link"
contains "$(tr -d '\n' <<<"$de")" "$link" "the sheet's printed link"
if command -v zbarimg >/dev/null; then
    pdftoppm -r 150 -png "$work/de.pdf" "$work/page" 2>/dev/null
    equals "$(zbarimg -q --raw "$work/page-1.png" 2>/dev/null)" "$link" "the sheet's QR code"
fi
applied=$("$cli" apply --data "$data" TableArvelund --link "$link" 2>&1)
contains "$applied" '"sku": "ARV-F-200-90-WAL-STR-STL"' "the configuration the sheet's link opens"
equals "$(pdfinfo "$work/de.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')" "1" "the sheet's pages"
equals "$(pdfinfo "$work/de.pdf" 2>/dev/null | sed -n 's/^Page size: *//p')" \
    "595.276 x 841.89 pts (A4)" "the sheet's paper"

# English is the default; the same choice in English words.
run 0 TableArvelund --set matTop=WAL --set dilLength=200 --date 2026-12-25 --out "$work/en.pdf"
en=$(text "$work/en.pdf")
for needle in "ARV-F-200-90-WAL-STR-STL" "SKU" "Price" "1.750 €" "Date 2026-12-25"; do
    contains "$en" "$needle" "the English sheet"
done
case "$en" in *"Nussbaum"* | *"Preis"*) fail "the English sheet has German words: $en" ;; esac

# The Swiss shop prices in francs.
run 0 LampHeddrup --website ch --date 2026-12-25 --out "$work/ch.pdf"
contains "$(text "$work/ch.pdf")" "CHF " "the Swiss sheet's price"

# The same input gives the same file.
run 0 "${walnut[@]}" --out "$work/again.pdf"
cmp -s "$work/de.pdf" "$work/again.pdf" || fail "two runs with the same input gave different PDFs"

# The picture is the configured article as the photo studio draws it, and not the default one.
equals "$(pdfimages -list "$work/de.pdf" 2>/dev/null | awk 'NR > 2 { print $4 "x" $5 }')" \
    "1600x900" "the sheet's pictures"
pdfimages "$work/de.pdf" "$work/picture" 2>/dev/null
shot=(--data "$data" --article TableArvelund --size 1600x900 --background transparent)
"$app" "${shot[@]}" --set matTop=WAL --set dilLength=200 --screenshot "$work/walnut.png" \
    2>"$work/err" || fail "zelvar --screenshot of the walnut table: $(cat "$work/err")"
"$app" "${shot[@]}" --screenshot "$work/default.png" 2>"$work/err" ||
    fail "zelvar --screenshot of the default table: $(cat "$work/err")"
same=$(node "$compare" "$work/picture-000.ppm" "$work/walnut.png")
other=$(node "$compare" "$work/picture-000.ppm" "$work/default.png")
node -e '
    const [same, other] = process.argv.slice(1).map(JSON.parse);
    if (!(same.mean < 1.0 && same.farShare < 0.002)) throw new Error("the picture is not the screenshot: " + JSON.stringify(same));
    if (!(other.mean > 2.0 && other.farShare > 0.02)) throw new Error("the default table passes for the configured one: " + JSON.stringify(other));
' "$same" "$other" 2>"$work/err" || fail "$(grep Error "$work/err" | head -n 1)"

# Bad input: a clear message, exit 1 or 2, and no file.
expect_refusal() { # expect_refusal STATUS NEEDLE ARGS...
    local status=$1 needle=$2
    shift 2
    rm -f "$work/bad.pdf"
    run "$status" "$@" --out "$work/bad.pdf"
    contains "$err" "$needle" "sheet $*"
    [ ! -e "$work/bad.pdf" ] || fail "sheet $* wrote a file"
}
expect_refusal 1 'no catalogue article named "Tablet"' Tablet
expect_refusal 1 "has no option 'GOLD' (options: OAK, ASH, WAL, BLK)" TableArvelund --set matTop=GOLD
expect_refusal 1 "has no option group 'colour'" TableArvelund --set colour=red
expect_refusal 1 "--configuration NOPE: the article has no such configuration" TableArvelund \
    --configuration NOPE
expect_refusal 1 "--language fr: no such language; the shipped ones are de, en" TableArvelund \
    --language fr
expect_refusal 2 "--date needs a date as YYYY-MM-DD" TableArvelund --date 2026-02-30
run 2 TableArvelund
contains "$err" "sheet needs --out FILE.pdf" "sheet without --out"
tool_args=(apply --data "$data")
run 2 TableArvelund --out "$work/bad.pdf"
contains "$err" "--out, --language, --website and --date belong to the sheet command" "apply --out"

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "zelvar-cli sheet: all checks passed"
