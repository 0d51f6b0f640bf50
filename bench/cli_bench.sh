#!/usr/bin/env bash
# The command line beside coreutils on the same files in the same run: encode and decode of a
# 100 MB random file against base64 -w0 / base64 -d (bar: at most 1.0 x their time), and inspect
# over about 100 MB of built assets (style sheets with data addresses, script bundles, SVGs, JSON)
# against a floor that only reads the same files (bar: at most 2 x). Each time is the best of
# RUNS runs, caches warmed. Usage: bench/cli_bench.sh [path/to/tessaly]
set -euo pipefail
tessaly=${1:-build/release/tessaly}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY

# The best wall time of the command in milliseconds.
best() {
  local best_ns= start end
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    bash -c "$1" >/dev/null
    end=$(date +%s%N)
    if [[ -z $best_ns || $((end - start)) -lt $best_ns ]]; then best_ns=$((end - start)); fi
  done
  echo $((best_ns / 1000000))
}

# "name  ours ms  floor ms  ratio x (bar x)"
compare() {
  local ours floor
  ours=$(best "$2")
  floor=$(best "$3")
  awk -v n="$1" -v o="$ours" -v f="$floor" -v b="$4" 'BEGIN {
    r = o / (f > 0 ? f : 1)
    printf "%-8s %6d ms  floor %6d ms  %5.2f x  (bar <= %.1f x) %s\n", n, o, f, r, b, (r <= b ? "ok" : "OVER") }'
}

head -c 100000000 /dev/urandom > "$work/random.bin"
base64 -w0 "$work/random.bin" > "$work/random.b64"
compare encode "'$tessaly' encode '$work/random.bin'" "base64 -w0 '$work/random.bin'" 1.0
compare decode "'$tessaly' decode '$work/random.b64'" "base64 -d '$work/random.b64'" 1.0

# Built assets: 100 files of about 1 MB each, in four kinds.
assets=$work/dist
mkdir -p "$assets/css" "$assets/js" "$assets/img" "$assets/data"
python3 - "$assets" <<'PY'
import base64, json, os, random, sys, zlib, struct
random.seed(1)
root = sys.argv[1]
def png(n):
    raw = os.urandom(n)
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 16, 16, 8, 2, 0, 0, 0)) + chunk(b'IDAT', raw) + chunk(b'IEND', b'')
words = 'const let function return if else for while value index item state props render this that'.split()
for i in range(25):
    rules = []
    while sum(map(len, rules)) < 1_000_000:
        rules.append('.icon-%d{background:url(data:image/png;base64,%s) no-repeat;width:16px}\n' % (len(rules), base64.b64encode(png(random.randint(200, 3000))).decode()))
        rules.append('.c%d{color:#%06x;margin:0 auto;display:flex}\n' % (len(rules), random.randint(0, 0xFFFFFF)))
    open(f'{root}/css/style{i}.css', 'w').write(''.join(rules))
for i in range(25):
    parts = []
    while sum(map(len, parts)) < 1_000_000:
        parts.append('%s %s%d=function(a,b){return a.%s+b[%d]||"%s"};' % (random.choice(words), random.choice(words), len(parts), random.choice(words), random.randint(0, 99), random.choice(words)))
    open(f'{root}/js/bundle{i}.js', 'w').write(''.join(parts))
for i in range(25):
    paths = ''.join('<path d="M%d %d L%d %d Q%d %d %d %d Z" fill="#%06x"/>\n' % (tuple(random.randint(0, 999) for _ in range(8)) + (random.randint(0, 0xFFFFFF),)) for _ in range(18000))
    open(f'{root}/img/icons{i}.svg', 'w').write('<svg xmlns="http://www.w3.org/2000/svg">\n' + paths + '</svg>\n')
for i in range(25):
    items = [{'id': n, 'name': random.choice(words) + str(n), 'tags': random.sample(words, 3), 'score': random.random()} for n in range(11000)]
    open(f'{root}/data/items{i}.json', 'w').write(json.dumps(items))
PY
echo "inspect over $(du -sh "$assets" | cut -f1) in $(find "$assets" -type f | wc -l) files"
compare inspect "'$tessaly' inspect '$assets'" "find '$assets' -type f -exec cat {} + " 2.0
