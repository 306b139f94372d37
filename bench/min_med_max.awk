# Min/median/max of one figure measured in two places, side by side, and the ratio of their
# medians, from rows "place [program] figure value" (figure in column fcol, value in col; with p
# set only the rows of program p). The measuring scripts share it:
#   awk -v f=FIGURE -v a=PLACE -v b=PLACE -v num=PLACE -v fcol=2 -v col=3 -f min_med_max.awk FILE
function stats(w,   n, i, j, t, v) {
  n = 0
  for (i = 1; i <= N; i++) if (W[i] == w) v[++n] = V[i]
  if (n == 0) { med[w] = ""; return "-" }
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
  med[w] = (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  return sprintf("%g/%g/%g (%d)", v[1], med[w], v[n], n)
}
(p == "" || $2 == p) && $fcol == f { N++; W[N] = $1; V[N] = $col }
END {
  sa = stats(a); sb = stats(b)
  den = num == a ? b : a
  r = (med[a] != "" && med[b] != "" && med[den] > 0) ? sprintf("%.2f", med[num] / med[den]) : "-"
  if (p == "") printf "%-20s %-24s %-24s %s\n", f, sa, sb, r
  else printf "%-8s %-14s %-20s %-20s %s\n", f, p, sa, sb, r
}
