#!/usr/bin/env bash
# Runs zelvar-cli on the shipped article documents and on broken copies of them in a fresh
# temporary folder, and checks standard output, standard error and exit codes.
#
#     tests/cli/zelvar-cli-test.sh build/debug/apps/zelvar-cli/zelvar-cli content/resources/articles
set -uo pipefail

cli=$1
articles=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tool=$cli
source "$(dirname "$0")/../support/shell-test.sh"

table_config=$articles/TableArvelund_en.json
table_custom=$articles/TableArvelund_custom.json
chair_config=$articles/ChairKestrup_en.json
chair_custom=$articles/ChairKestrup_custom.json

# --- arguments
run 0 --help
contains "$out" "usage: zelvar-cli COMMAND CONFIG.json CUSTOM.json" "--help"
contains "$out" "zelvar-cli lang FILE.xml... [--verbose]" "--help: the lang usage line"
contains "$out" "zelvar-cli apply ARTICLE [--configuration SKU] [--set GROUP=OPTIONSKU]..." "--help: the apply usage line"
contains "$out" "[--data FOLDER] [--verbose]" "--help: the apply usage line"
contains "$out" '"unavailable" the options of the group'"'"'s other' "--help: the sku lists"
contains "$out" "it may name an option twice, or one that is on offer or" "--help: the sku lists"
run 2
contains "$err" "no command" "no arguments"
run 2 frobnicate "$table_config" "$table_custom"
contains "$err" 'unknown command "frobnicate"' "unknown command"
run 2 check "$table_config"
contains "$err" "check needs CONFIG.json and CUSTOM.json" "one document"
run 2 sku "$table_config" "$table_custom" --set matTop
contains "$err" '--set needs GROUP=OPTIONSKU, not "matTop"' "--set without ="
run 2 check "$table_config" "$table_custom" --set matTop=OAK
contains "$err" "--configuration and --set belong to the sku command" "--set on check"
run 2 export "$table_config" "$table_custom" --limit lots
contains "$err" "--limit needs a whole number" "--limit lots"
run 2 check "$work/missing.json" "$table_custom"
contains "$err" "missing.json" "missing document"

# --- check on the shipped articles
run 0 check "$table_config" "$table_custom"
contains "$out" 'configuration ARV-F "Arvelund dining table" (id 1101): price 1290' "table outline"
contains "$out" "    when dilLength.200|dilLength.240: 90 \"90 cm\", 100 \"100 cm\" +80" "table outline"
contains "$out" "  SKU order: dilLength, diwWidth, matTop, geoEdge, matBase" "table outline"
contains "$out" "no problems found" "table check"
equals "$err" "" "table check stderr"
run 0 check "$chair_config" "$chair_custom"
contains "$out" '  group matArmPad (Material) "Arm pads"' "chair outline"

# --- check on broken copies
sed 's/"id": 1101,//' "$table_config" >"$work/no-id.config.json"
run 1 check "$work/no-id.config.json" "$table_custom"
contains "$out" "$work/no-id.config.json: \$.configurations[0]: error: no \"id\": every configuration needs one, or the conversion fails" "missing id"
contains "$out" "1 error, 0 warnings" "missing id summary"

head -c 400 "$table_config" >"$work/cut.config.json"
run 1 check "$work/cut.config.json" "$table_custom"
contains "$out" "$work/cut.config.json:" "cut document"
contains "$out" ": error: not valid JSON: " "cut document"

sed 's/"matTop.BLK"/"matTop.BLK|"/; s/\["STL", "OAK"\]/["STL", "TEAK"]/' "$table_custom" >"$work/broken.custom.json"
run 1 check "$table_config" "$work/broken.custom.json"
contains "$out" "\$.configurations[0].optionGroups[4].filterExpression: error: does not compile (Invalid expression: matTop.BLK|)" "broken filter"
contains "$out" "\$.configurations[0].optionGroups[3].options[1]: warning: \"TEAK\" is not an option of group \"matBase\": the runtime silently offers the group's first option (\"STL\") in its place" "unknown option"
contains "$out" "1 error, 1 warning" "broken custom summary"

# --- check and export on broken copies of a small article, one row per fault
stool_config=$(dirname "$0")/fixtures/articles/StoolVendra_en.json
stool_custom=$(dirname "$0")/fixtures/articles/StoolVendra_custom.json
run 0 check "$stool_config" "$stool_custom"
contains "$out" "no problems found" "the stool fixture is clean"
run 0 export "$stool_config" "$stool_custom"
stool_skus=$out
equals "$(echo "$stool_skus" | wc -l)" "9" "stool export: the footrest only at 65 cm"

# fault NAME DOC SCRIPT EXIT LINE: a copy of the stool's DOC (config or custom) edited by the sed
# SCRIPT; check on the pair exits EXIT and prints LINE after the copy's name. The pair stays in
# $config and $custom for the rows that follow up on it.
fault() {
    local name=$1 doc=$2 script=$3 status=$4 line=$5 source copy=$work/$1.json
    config=$stool_config custom=$stool_custom
    if [ "$doc" = config ]; then source=$stool_config config=$copy; else source=$stool_custom custom=$copy; fi
    sed "$script" "$source" >"$copy"
    if cmp -s "$source" "$copy"; then fail "$name: the edit [$script] changed nothing"; fi
    run "$status" check "$config" "$custom"
    contains "$out" "$copy: $line" "check, $name"
}
# export_refuses LINE: export on the last fault's pair exits 1 without printing a SKU and names
# the filter at fault.
export_refuses() {
    run 1 export "$config" "$custom"
    equals "$out" "" "export under a broken filter prints no SKU"
    contains "$err" "$1" "export under a broken filter"
    contains "$err" "export: not every filter compiles" "export under a broken filter"
}
groups='$.configurations[0].optionGroups'
dropped='every group setting of the entry is dropped, filters included'
fault groups-text custom 's/"optionGroups": \[/"optionGroups": "x", "unread": [/' 1 \
    "$groups: warning: expected an array, got a text (\"x\"): $dropped"
fault groups-null custom 's/"optionGroups": \[/"optionGroups": null, "unread": [/' 1 \
    "$groups: warning: expected an array, got null: $dropped"
fault groups-zero custom 's/"optionGroups": \[/"optionGroups": 0, "unread": [/' 1 \
    "$groups: warning: expected an array, got a number (0): $dropped"
fault groups-true custom 's/"optionGroups": \[/"optionGroups": true, "unread": [/' 1 \
    "$groups: warning: expected an array, got a boolean (true): $dropped"
fault filter-object custom 's/"filterExpression": "dilHeight.65"/"filterExpression": {}/' 1 \
    "$groups[0].filterExpression: error: expected a text, got an object: not read as a filter, so these options become the group's default collection"
export_refuses "$custom: $groups[0].filterExpression: error: expected a text, got an object"
fault filter-array custom 's/"filterExpression": "dilHeight.65"/"filterExpression": []/' 1 \
    "$groups[0].filterExpression: error: expected a text, got an array: not read as a filter"
export_refuses "$custom: $groups[0].filterExpression: error: expected a text, got an array"
fault sku-true config 's/"sku": "RNG"/"sku": true/' 1 \
    '$.configurations[0].options.Footrest[1].sku: warning: expected a text, got a boolean (true): read as the text "true"'
fault sku-huge config 's/"sku": "RNG"/"sku": 1e308/' 1 \
    '$.configurations[0].options.Footrest[1].sku: warning: expected a text, got a number (1e+308): read as the text "1e+308"'
fault twice-config config 's/"price": 240,/"price": 240, "price": 250,/' 1 \
    '$.configurations[0]: warning: the key "price" is given more than once: only its last value is read, at the place of the first'
fault twice-custom custom 's/"mapping": "dilHeight"/"mapping": "x", "mapping": "dilHeight"/' 1 \
    '$.configurations[0].optionGroupsMapping[0]: warning: the key "mapping" is given more than once'
fault filter-cut custom 's/"dilHeight.65"/"dilHeight.65|"/' 1 \
    "$groups[0].filterExpression: error: does not compile (Invalid expression: dilHeight.65|): the collection is added under a filter that never matches"
export_refuses "$custom: $groups[0].filterExpression: error: does not compile (Invalid expression: dilHeight.65|)"
# Nesting counts parentheses and negations: 1,001 negations are refused with the parser's reason.
negations=$(printf '!!%.0s' $(seq 500))!
fault filter-deep custom "s/\"dilHeight.65\"/\"${negations}dilHeight.65\"/" 1 \
    "$groups[0].filterExpression: error: does not compile (Expression nested deeper than 1000 levels, not compiled. Expression begins: !!!"
export_refuses "$custom: $groups[0].filterExpression: error: does not compile (Expression nested deeper than 1000 levels"
# A flat chain of 1,001 terms is one level: clean, and the export is the article's.
chain=$(printf 'dilHeight.65|%.0s' $(seq 1000))dilHeight.65
sed "s/\"dilHeight.65\"/\"$chain\"/" "$stool_custom" >"$work/chain.json"
run 0 check "$stool_config" "$work/chain.json"
contains "$out" "no problems found" "a chain of 1,001 terms"
run 0 export "$stool_config" "$work/chain.json"
equals "$out" "$stool_skus" "export under a chain of 1,001 terms"

# --- sku
run 0 sku "$table_config" "$table_custom"
equals "$out" '{
  "configuration": "ARV-F",
  "sku": "ARV-F-OAK-STL-160-90-STR",
  "skuSorted": "ARV-F-160-90-OAK-STR-STL",
  "price": 1290.0,
  "shopURL": "https://shop.example.invalid/arvelund",
  "options": [
    {"group": "matTop", "selected": "OAK", "available": ["OAK", "ASH", "WAL", "BLK"], "unavailable": []},
    {"group": "matBase", "selected": "STL", "available": ["STL", "OAK"], "unavailable": ["STL", "BRS"]},
    {"group": "dilLength", "selected": "160", "available": ["160", "180", "200", "240"], "unavailable": []},
    {"group": "diwWidth", "selected": "90", "available": ["90"], "unavailable": ["90", "100"]},
    {"group": "geoEdge", "selected": "STR", "available": ["STR", "BEV"], "unavailable": ["STR"]}
  ]
}' "default table sku"
equals "$err" "" "the shop address vote traces nothing on standard error"

run 0 sku "$chair_config" "$chair_custom" --configuration KST-A --set matUpholstery=LBK --set matArmPad=LBK --set matSeam=NAT --verbose
equals "$out" '{
  "configuration": "KST-A",
  "sku": "KST-A-OAK-LBK-NAT-LBK",
  "skuSorted": "KST-A-OAK-LBK-NAT-LBK",
  "price": 815.0,
  "shopURL": null,
  "options": [
    {"group": "matFrame", "selected": "OAK", "available": ["OAK", "WAL"], "unavailable": []},
    {"group": "matUpholstery", "selected": "LBK", "available": ["FSA", "FMO", "LCO", "LBK"], "unavailable": []},
    {"group": "matSeam", "selected": "NAT", "available": ["NON", "NAT"], "unavailable": ["NON"]},
    {"group": "matArmPad", "selected": "LBK", "available": ["WOO", "LBK"], "unavailable": ["WOO", "WOO", "LCO"]}
  ]
}' "chair armchair sku"
contains "$err" "info: [ArticleInstance] ArticleSKU set done" "--verbose shows the information lines"
case "$err" in
*"ShopURL"* | *"mostPlausibleShopURL"*) fail "--verbose shows the shop address trace: $err" ;;
esac

run 1 sku "$table_config" "$table_custom" --configuration ARV-X --set matBase=BRS --set diwWidth=100
contains "$out" '
  "sku": "ARV-X-OAK-STL-160",
  "skuSorted": "ARV-X-160-OAK-STL",
' "refused choices"
contains "$err" "--set matBase=BRS: not on offer; the instance chose STL instead" "refused option"
contains "$err" "--set diwWidth=100: configuration ARV-X has no group diwWidth; ignored" "absent group"
equals "$(echo "$out" | wc -l)" "14" "sku prints a field a line and an option entry a line"

run 1 sku "$work/no-id.config.json" "$table_custom"
contains "$err" "the article does not convert" "sku on a broken article"

# --- export
run 0 export "$table_config" "$table_custom"
equals "$(echo "$out" | wc -l)" "93" "table export line count"
equals "$(echo "$out" | head -n 1)" "ARV-F-160-90-ASH-BEV-OAK" "table export first line"
equals "$(echo "$out" | tail -n 1)" "ARV-X-200-WAL-STL" "table export last line"
equals "$(echo "$out" | grep -c -- '-100-')" "28" "wide tops only at 200 and 240"
equals "$(echo "$out" | grep '^ARV-F' | sort -c && echo sorted)" "sorted" "sorted per configuration"
run 0 export "$chair_config" "$chair_custom"
equals "$(echo "$out" | wc -l)" "56" "chair export line count"
equals "$(echo "$out" | sort | uniq -d)" "" "no SKU twice"
run 2 export "$chair_config" "$chair_custom" --limit 10
contains "$err" "the article has 108 combinations, more than the limit of 10" "export limit"

# --- lang
languages=$articles/../Localisation
run 0 lang "$languages/LocalisationLanguage_en.xml" "$languages/LocalisationLanguage_de.xml"
equals "$out" "0 problems in 2 files" "shipped language files"
grep -v 'id="PrivacyPolicyReject"' "$languages/LocalisationLanguage_de.xml" |
    sed 's|<LanguageItem id="WarningTitle">|<LanguageItem id="PrivacyPolicyTitle">Doppelt</LanguageItem><LanguageItem id="WarningTitle">|' >"$work/de.xml"
run 1 lang "$languages/LocalisationLanguage_en.xml" "$work/de.xml"
contains "$out" "PrivacyPolicyReject" "an id missing from one language"
contains "$out" "PrivacyPolicyTitle" "a repeated id"
contains "$out" "2 problems in 2 files" "lang summary"
printf '<XMLLocalisationLanguage id="fr">\n  <LanguageItems>\n' >"$work/fr.xml"
run 1 lang "$work/fr.xml"
contains "$out" "$work/fr.xml:2:" "malformed language file with its line"
run 2 lang "$work/none.xml"
contains "$out" "cannot read '$work/none.xml': No such file or directory" "unreadable language file"
run 2 lang "$work"
contains "$out" "cannot read '$work': Is a directory" "a folder as a language file, worded as check words it"
run 2 lang
contains "$err" "lang needs at least one language file" "lang without files"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "zelvar-cli: all checks passed"
