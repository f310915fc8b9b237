#!/usr/bin/env bash
# Prints the short summary of a benchmark run: quillet-edit against sed,
# mawk and cat, the terminal editor's work on a large file, an arrow key on
# a long line, and the block walk's per-line costs. Usage: summarize.sh RESULTS_DIR
set -euo pipefail
results=$1

if [ -f "$results/tools.csv" ]; then
  echo "quillet-edit against sed, mawk and cat (medians of alternating runs; output to a file)"
  mawk -F, '
    NR == 1 { next }
    $1 == "start" { start[$2] = $5; next }
    $1 == "inplace" { inplace[$2, $4] = $5; inplaceRss[$2, $4] = $6; if (!($2 in sizes)) { sizes[$2] = 1; sizeOrder[++m] = $2 }; next }
    { key = $1 "," $2; time[key, $4] = $5; rss[key, $4] = $6; bytes[key] = $3
      if (!(key in seen)) { seen[key] = 1; order[++n] = key } }
    function ratio(job, lines, tool) { return time[job "," lines, "quillet-edit"] / time[job "," lines, tool] }
    # The same ratio with the start of the timer and the shell taken out of both times.
    function bare(job, lines, tool) {
      if (!(lines in start)) return ""
      return (time[job "," lines, "quillet-edit"] - start[lines]) / (time[job "," lines, tool] - start[lines])
    }
    function target(what, lines, figure, most, without) {
      printf "  %-44s %10d %8.2f %8.2f %6s %11s\n", what, lines, figure, most, figure <= most ? "yes" : "no",
             without != "" ? sprintf("%.2f", without) : ""
    }
    END {
      printf "  %-8s %10s %9s %9s %9s %9s %7s %7s %7s %10s %9s\n", "job", "lines", "quillet", "sed", "mawk", "cat",
             "/sed", "/cat", "/mawk", "RSS/file", "RSS MiB"
      for (i = 1; i <= n; i++) {
        k = order[i]; split(k, part, ",")
        q = time[k, "quillet-edit"]
        printf "  %-8s %10d %7.0fms %7.0fms %7.0fms %7.0fms %7.2f %7.2f %7.2f %10.4f %9.1f\n", part[1], part[2],
               q * 1e3, time[k, "sed"] * 1e3, time[k, "mawk"] * 1e3, time[k, "cat"] * 1e3,
               q / time[k, "sed"], q / time[k, "cat"], q / time[k, "mawk"],
               rss[k, "quillet-edit"] * 1024 / bytes[k], rss[k, "quillet-edit"] / 1024
      }
      for (i = 1; i <= m; i++) {
        s = sizeOrder[i]
        printf "  -i, line job at %d lines: %.0fms, peak RSS %.1f MiB (sed -i: %.0fms, %.1f MiB)\n", s,
               inplace[s, "quillet-edit"] * 1e3, inplaceRss[s, "quillet-edit"] / 1024,
               inplace[s, "sed"] * 1e3, inplaceRss[s, "sed"] / 1024
      }
      for (i = 1; i <= n; i++) {
        k = order[i]; split(k, part, ",")
        if (!((k, "floor") in time)) continue
        f = time[k, "floor"]
        printf "  %s job at %d lines, with no plug-in or model (bench/insert_floor.cpp): %.0fms, %.2f of sed, %.2f of cat; quillet-edit %.2f of it\n",
               part[1], part[2], f * 1e3, f / time[k, "sed"], f / time[k, "cat"], time[k, "quillet-edit"] / f
      }
      # The targets of the command line, at each size.
      for (i = 1; i <= m; i++) {
        s = sizeOrder[i]
        if (s in start)
          printf "  each time at %d lines holds %.1fms of starting the timer and the shell (true run the same way)\n", s, start[s] * 1e3
      }
      printf "  %-44s %10s %8s %8s %6s %11s\n", "target", "lines", "figure", "at most", "holds", "less start"
      for (i = 1; i <= m; i++) {
        s = sizeOrder[i]
        target("line job / cat", s, ratio("line", s, "cat"), 1.6, bare("line", s, "cat"))
        fast = time["line," s, "sed"] < time["line," s, "mawk"] ? "sed" : "mawk"
        target("line job / the faster of sed and mawk", s, ratio("line", s, fast), 0.5, bare("line", s, fast))
        target("column job / cat", s, ratio("column", s, "cat"), 2.5, bare("column", s, "cat"))
        target("paired job / cat", s, ratio("paired", s, "cat"), 1.2, bare("paired", s, "cat"))
        target("one-line block / cat", s, ratio("oneline", s, "cat"), 1.2, bare("oneline", s, "cat"))
        peak = 0
        for (j = 1; j <= n; j++) {
          k = order[j]; split(k, part, ",")
          if (part[2] == s && rss[k, "quillet-edit"] > peak) peak = rss[k, "quillet-edit"]
        }
        target("peak RSS printing, MiB", s, peak / 1024, 16, "")
        target("peak RSS with -i, MiB", s, inplaceRss[s, "quillet-edit"] / 1024, 16, "")
      }
      for (i = 1; i <= n; i++) {
        k = order[i]; split(k, part, ",")
        if (part[1] != "column") continue
        line = part[1] == "column" ? "line," part[2] : ""
        if ((line, "quillet-edit") in time)
          printf "  column job / line job at %d lines: %.2f\n", part[2], time[k, "quillet-edit"] / time[line, "quillet-edit"]
      }
    }' "$results/tools.csv"
fi

if [ -f "$results/benchmarks.json" ]; then
  mawk '
    /"name":/       { name = $0; sub(/^[^:]*: "/, "", name); sub(/",?$/, "", name)
                      if (name ~ /_(mean|stddev|cv)$/) name = ""
                      sub(/_median$/, "", name); sub(/\/(manual|real)_time$/, "", name); sub(/\/iterations:[0-9]+/, "", name) }
    /"real_time":/  { v = $0; sub(/^[^:]*: /, "", v); sub(/,$/, "", v); real[name] = v + 0 }
    /"time\/line":/ { v = $0; sub(/^[^:]*: /, "", v); sub(/,$/, "", v); per_line[name] = (v + 0) * 1e9 }
    /"calls\/line":/ { v = $0; sub(/^[^:]*: /, "", v); sub(/,$/, "", v); calls[name] = v + 0 }
    /"cat_ms":/     { v = $0; sub(/^[^:]*: /, "", v); sub(/,$/, "", v); catMs[name] = v + 0 }
    /"to_cat":/     { v = $0; sub(/^[^:]*: /, "", v); sub(/,$/, "", v); toCat[name] = v + 0 }
    function cell(n) { return (n in per_line) ? sprintf("%7.1f ns %5.2f", per_line[n], calls[n]) : "        -       " }
    END {
      print "The terminal editor on a 1,000,000-line file (without drawing)"
      split("Open F11 F11WithoutUndo Undo", steps, " ")
      for (i = 1; i <= 4; i++) {
        n = "Interactive/" steps[i] "/lines:1000000"
        if (n in real) printf "  %-18s %9.3f ms\n", steps[i], real[n]
      }
      f = "Interactive/F11/lines:1000000"; c = "Interactive/F11WithoutUndo/lines:1000000"
      if ((f in real) && (c in real) && real[c] > 0) printf "  F11 / F11 without undo: %.2f\n", real[f] / real[c]
      if (f in toCat) printf "  F11 / cat copying the file between the F11 runs: %.2f (cat %.1f ms)\n", toCat[f], catMs[f]
      print "Block walk, time / EditorControl calls per block line (block of 1,000,000 lines)"
      printf "  %-16s %-18s %-18s\n", "", "editor model", "arithmetic host"
      split("Line Paired", styles, " "); split("Stream Column", blocks, " ")
      for (s = 1; s <= 2; s++) for (b = 1; b <= 2; b++) {
        tail = "/" styles[s] "/" blocks[b] "/lines:1000000"
        printf "  %-16s %s   %s\n", styles[s] " " blocks[b], cell("Walk/Model" tail), cell("Walk/Arithmetic" tail)
      }
    }' "$results/benchmarks.json"
fi

if [ -f "$results/arrow_key.txt" ]; then
  echo "An arrow key in the terminal editor (quillet-edit in tmux)"
  sed 's/^/  /' "$results/arrow_key.txt"
fi

if [ -f "$results/paste.txt" ]; then
  echo "A bracketed paste, and typing at the end of a long line (quillet-edit in tmux)"
  sed 's/^/  /' "$results/paste.txt"
fi
