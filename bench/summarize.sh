#!/usr/bin/env bash
# Prints the short summary of a benchmark run: per-line costs of the walk,
# the one-line block in a short and a long text, the entry points, and
# quillet-edit's ratios to sed and awk. Usage: summarize.sh RESULTS_DIR
set -euo pipefail
results=$1

gawk '
  # Google Benchmark JSON: one "key": value per line. With repetitions the
  # medians are taken (they come after the runs and replace them).
  /"name":/       { name = $0; sub(/^[^:]*: "/, "", name); sub(/",?$/, "", name)
                    if (name ~ /_(mean|stddev|cv)$/) name = ""
                    sub(/_median$/, "", name); sub(/\/(manual|real)_time$/, "", name) }
  /"real_time":/  { real[name] = value($0) }
  /"time_unit":/  { unit[name] = $0; sub(/^[^:]*: "/, "", unit[name]); sub(/",?$/, "", unit[name]) }
  /"time\/line":/ { per_line[name] = value($0) * 1e9 }
  /"calls\/line":/ { calls[name] = value($0) }
  /"time\/save":/ { per_save[name] = value($0) * 1e3 }
  function value(line) { sub(/^[^:]*: /, "", line); sub(/,$/, "", line); return line + 0 }
  function cell(n) { return (n in per_line) ? sprintf("%7.1f ns %5.2f", per_line[n], calls[n]) : "        -       " }
  function time_of(n) { return (n in real) ? sprintf("%8.1f %-2s", real[n], unit[n]) : "       -   " }
  END {
    print "Block walk, time / EditorControl calls per block line (block of 1,000,000 lines)"
    printf "  %-16s %-18s %-18s\n", "", "editor model", "arithmetic host"
    split("Line Paired", styles, " "); split("Stream Column", blocks, " ")
    for (s = 1; s <= 2; s++) for (b = 1; b <= 2; b++) {
      tail = "/" styles[s] "/" blocks[b] "/lines:1000000"
      printf "  %-16s %s   %s\n", styles[s] " " blocks[b], cell("Walk/Model" tail), cell("Walk/Arithmetic" tail)
    }
    print "Walk over the model, time per block line by block size (Line, Stream)"
    split("1 1000 100000 1000000", sizes, " ")
    for (i = 1; i <= 4; i++) {
      n = "Walk/Model/Line/Stream/lines:" sizes[i]
      if (n in per_line) printf "  %-9s lines %7.1f ns   (arithmetic host %5.1f ns)\n", sizes[i], per_line[n], per_line["Walk/Arithmetic/Line/Stream/lines:" sizes[i]]
    }
    print "One-line block, whole walk, in a text of 10 / 1,000,000 lines"
    for (s = 1; s <= 2; s++) for (h = 1; h <= 2; h++) {
      host = h == 1 ? "Model" : "Arithmetic"
      a = "OneLineBlock/" host "/" styles[s] "/text:10"; z = "OneLineBlock/" host "/" styles[s] "/text:1000000"
      if (a in per_line) printf "  %-7s %-11s %7.1f ns / %7.1f ns\n", styles[s], host, per_line[a], per_line[z]
    }
    if ("ClockRead/EmptyTimedRegion" in real)
      printf "  (model figures include one clock read: %.1f ns)\n", real["ClockRead/EmptyTimedRegion"]
    print "Entry points end to end (stand-in store; hive on disk / in /dev/shm)"
    split("OpenPlugin/hive:none OpenPlugin/hive:saved Configure/Cancel Configure/Ok", entries, " ")
    for (e = 1; e <= 4; e++) {
      d = entries[e] "/fs:disk"; m = entries[e] "/fs:shm"
      line = sprintf("  %-22s %s / %s", entries[e], time_of(d), time_of(m))
      if (d in per_save) line = line sprintf("   (a save: %.2f ms / %.3f ms)", per_save[d], per_save[m])
      print line
    }
  }' "$results/benchmarks.json"

echo "quillet-edit against sed and awk (hyperfine medians; 1,000,000-line file)"
for job in line paired; do
  [ -f "$results/$job.csv" ] || continue
  gawk -F, -v job="$job" '
    NR == 1 { next }
    { name[NR - 1] = $1; median[NR - 1] = $4; best[NR - 1] = $7 }
    END {
      label = job == "line" ? "\"//\" on 1,000,000 lines" : "\"/* */\" around 100,000 lines"
      printf "  %-28s", label
      for (i = 1; i <= 3; i++) printf "  %s %.1f ms", name[i], median[i] * 1e3
      printf "\n  %-28s  quillet-edit/sed %.2f  quillet-edit/awk %.2f  quillet-edit %.1f ns a file line\n",
             "", median[1] / median[2], median[1] / median[3], median[1] * 1e9 / 1000000
      printf "  %-28s  fastest runs: quillet-edit/sed %.2f  quillet-edit/awk %.2f\n",
             "", best[1] / best[2], best[1] / best[3]
    }' "$results/$job.csv"
done
