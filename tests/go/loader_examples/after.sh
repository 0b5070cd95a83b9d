# Builds the example server against the package generated from the example
# workbooks and runs it with the workbooks in res/ beside it: once plain,
# once with an update server that offers a new version of item.xlsx. Then
# runs scripts/run-example-server, which generates from the committed
# examples/tables; it must print what the plain run printed.
root=$(cd "$here/../.." && pwd)
bin=$work/bin
(cd "$root/examples/server" && go build -o "$bin/server" .)
mkdir -p "$bin/res" "$work/run"
cp "$in"/*.xlsx "$bin/res/"

expect() {
  if ! grep -qF -- "$2" <<<"$1"; then
    echo "example server output lacks \"$2\":" >&2
    echo "$1" >&2
    exit 1
  fi
}
plain=$(cd "$work/run" && "$bin/server")
expect "$plain" "reloaded 2 tables"
expect "$plain" "item 1001: Iron Sword, level 1, price 9.5, hp 120, crit 0.05 (plain iron)"
expect "$plain" "shop 3: Dragon Blade for 50 gem, on sale true"
expect "$plain" "no res/http.json"

# A static file server stands in for the update server.
mkdir -p "$work/updates/v2"
cp "$in/item.xlsx" "$work/updates/v2/"
cat >"$work/files.go" <<'GO'
package main

import (
	"fmt"
	"net"
	"net/http"
	"os"
)

func main() {
	l, err := net.Listen("tcp", "127.0.0.1:0")
	if err != nil {
		panic(err)
	}
	fmt.Println(l.Addr())
	http.Serve(l, http.FileServer(http.Dir(os.Args[1])))
}
GO
go build -o "$work/files" "$work/files.go"
"$work/files" "$work/updates" >"$work/files.addr" &
files_pid=$!
for _ in $(seq 1 100); do [ -s "$work/files.addr" ] && break; sleep 0.05; done
printf '{"http": "http://%s/"}' "$(cat "$work/files.addr")" >"$bin/res/http.json"
echo '[{"name": "item.xlsx", "path": "v2/", "md5": "item-v2"}]' >"$bin/res/updatelist.json"
status=0
updated=$(cd "$work/run" && "$bin/server") || status=$?
kill "$files_pid"
if [ "$status" -ne 0 ]; then
  echo "example server with an update server failed ($status): $updated" >&2
  exit 1
fi
expect "$updated" "开始更新 item.xlsx"
expect "$updated" 'item.xlsx version "item-v2"'
expect "$updated" 'shop.xlsx version ""'

committed=$(DEFGEN_RES=$defgen_res "$root/scripts/run-example-server")
if [ "$plain" != "$committed" ]; then
  echo "examples/tables is not what the examples fixture writes; regenerate it:" >&2
  echo "  build/tests/make_fixtures examples examples/tables" >&2
  diff <(echo "$plain") <(echo "$committed") >&2 || true
  exit 1
fi
echo "$updated"
