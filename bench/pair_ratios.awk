# The ratio game / floor of one figure, pair by pair (a game run and the floor run beside it),
# min/median/max, from rows "program figure value pair":
#   awk -v f=FIGURE -f pair_ratios.awk FILE
$2 == f && NF >= 4 { if ($1 == "game") G[$4] = $3; else if ($1 == "floor") F[$4] = $3 }
END {
  n = 0
  for (k in G) if ((k in F) && F[k] > 0) r[++n] = G[k] / F[k]
  if (n == 0) { printf "%-28s -\n", f; exit }
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (r[j] < r[i]) { t = r[i]; r[i] = r[j]; r[j] = t }
  m = (n % 2) ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2
  printf "%-28s %.2f (%.2f-%.2f, %d pairs)\n", f, m, r[1], r[n], n
}
