#!/usr/bin/env bash
# The languages as README.md and tessaryn(1) list them are the ones the
# program knows: for each language with texts of its own (its entry beside
# them in nls/catalogue_<language>.cc), the same country codes, PMRSC value
# and code page in both tables.
. "$(dirname "$0")/test_lib.sh"

numbers() { grep -o '[0-9]\+' | sort -n | tr '\n' ' '; }

readme_rows=$(sed -n '/^## Languages$/,/^## More$/p' "$source_dir/README.md" | grep '^| [A-Z][a-z]* | ' | grep -v '^| Language |')
# The man page's table: the lines between .TS and .TE, fields by tabs.
man_rows=$(sed -n '/^\.TS$/,/^\.TE$/p' "$source_dir/man/tessaryn.1.in")
languages=0
for file in "$source_dir"/nls/catalogue_*.cc; do
  entry=$(grep 'KnownLanguage kLanguage{' "$file" || true)
  [ -n "$entry" ] || continue
  languages=$((languages + 1))
  base=$(basename "$file" .cc)
  base=${base#catalogue_}
  name=$(printf '%s' "${base:0:1}" | tr a-z A-Z)${base:1}
  # KnownLanguage kLanguage{slot, texts, codePage, "resource", "pmrsc", prefix, countries}
  code_page=$(printf '%s' "$entry" | sed 's/.*{[^,]*, [^,]*, \([0-9]*\),.*/\1/')
  pmrsc=$(printf '%s' "$entry" | sed 's/.*{[^"]*"[^"]*", "\([^"]*\)".*/\1/')
  prefix=$(printf '%s' "$entry" | sed 's/.*", \(true\|false\), kCountries.*/\1/')
  countries=$(grep 'kCountries\[\] = ' "$file" | sed 's/"[^"]*"//g' | numbers)

  row=$(printf '%s\n' "$readme_rows" | grep "^| $name | " || true)
  [ -n "$row" ] || { fail "README.md has no row for $name"; continue; }
  IFS='|' read -r _ _ doc_countries doc_pmrsc doc_code_page _ <<<"$row"
  expect_eq "README.md, $name, code page" "$code_page" "$(echo $doc_code_page)"
  expect_eq "README.md, $name, country codes" "$countries" "$(printf '%s' "$doc_countries" | numbers)"
  expected_pmrsc=${pmrsc:-—}
  [ "$prefix" = true ] && expected_pmrsc="$pmrsc, or any value beginning with $pmrsc"
  expect_eq "README.md, $name, PMRSC" "$expected_pmrsc" "$(echo $doc_pmrsc | sed 's/ (.*)$//')"

  row=$(printf '%s\n' "$man_rows" | grep "^$name"$'\t' || true)
  [ -n "$row" ] || { fail "tessaryn.1 has no row for $name"; continue; }
  IFS=$'\t' read -r _ doc_countries doc_pmrsc doc_code_page <<<"$row"
  expect_eq "tessaryn.1, $name, code page" "$code_page" "$doc_code_page"
  expect_eq "tessaryn.1, $name, country codes" "$countries" "$(printf '%s' "$doc_countries" | numbers)"
  expected_pmrsc=${pmrsc:-'\(en'}
  [ "$prefix" = true ] && expected_pmrsc="$pmrsc*"
  expect_eq "tessaryn.1, $name, PMRSC" "$expected_pmrsc" "$doc_pmrsc"
done
expect_eq "languages with texts of their own" 9 "$languages"
expect_eq "README.md language rows" 9 "$(printf '%s\n' "$readme_rows" | wc -l)"

finish
