// Command server is a small game server built with the package def that
// defgen-res generates from examples/tables. It looks some records up,
// reloads every table from its workbook, drives an update from the update
// server when one is configured, and with -admin keeps serving reload and
// update requests until it is ended.
//
// The workbooks belong in the res directory beside the executable: that is
// where defgen-res's loaders read them and where LoadDiff stores downloads.
package main

import (
	"flag"
	"fmt"
	"log"
	"net"
	"net/http"
	"os"
	"path/filepath"
	"sort"
	"strings"
	"sync"

	"def"
)

// tables are the workbooks of the generated package, by registry name.
var tables = []string{"item.xlsx", "shop.xlsx"}

// updates serialises the admin requests: LoadDiff and the version calls,
// whose version slots take no lock of their own, and the reloads beside
// them, so that one request's output is not mixed with another's changes.
// (The package itself orders a reload and an update of one table: the one
// that reads its workbook later publishes later.)
var updates sync.Mutex

func main() {
	admin := flag.String("admin", "", "serve /reload, /update and /item on this address (e.g. 127.0.0.1:8080)")
	flag.Parse()

	printLookups()

	fmt.Println("== reload every table from res/")
	if !reloadAll() {
		os.Exit(1)
	}
	printLookups()

	fmt.Println("== update from the update server")
	update()

	if *admin != "" {
		serveAdmin(*admin)
	}
}

func printLookups() {
	if it, ok := def.GetItemByPk(1001); ok {
		fmt.Printf("item 1001: %s, level %d, price %g, hp %d, crit %g (%s)\n",
			it.Name, it.Level, it.Price, it.Attr.Hp, it.Attr.Crit, it.Attr.Desc)
		for _, r := range it.Rewards.Items() {
			fmt.Printf("  reward %d x%d\n", r.Id, r.Count)
		}
	}
	var weapons []string
	for _, it := range def.FilterItemByKind(def.Kind_Weapon) {
		weapons = append(weapons, it.Name)
	}
	sort.Strings(weapons) // a filter over a keyed table has no fixed order
	fmt.Printf("weapons: %s\n", strings.Join(weapons, ", "))

	ids := make([]int, 0, len(def.GetShop()))
	for id := range def.GetShop() {
		ids = append(ids, int(id))
	}
	sort.Ints(ids)
	for _, id := range ids {
		s, _ := def.GetShopByPk(int32(id))
		currency := "gold"
		if s.Currency == def.Currency_Gem {
			currency = "gem"
		}
		fmt.Printf("shop %d: %s for %d %s, on sale %v\n", s.Id, s.Item.Name, s.Price, currency, s.OnSale)
	}
	fmt.Printf("paid in gems: %d offer(s)\n", len(def.FilterShopByCurrency(def.Currency_Gem)))
}

// reloadAll reloads every table from its default location. A table whose
// workbook fails a check keeps its records and reports why.
func reloadAll() bool {
	msgs := def.LoadAll()
	for _, m := range msgs {
		fmt.Println("reload failed:", m)
	}
	if len(msgs) == 0 {
		fmt.Printf("reloaded %d tables\n", len(tables))
	}
	return len(msgs) == 0
}

// update fetches the workbooks that res/updatelist.json lists from the
// address in res/http.json, when they differ from the versions recorded so
// far, and reloads them. Without res/http.json it does nothing.
func update() {
	updates.Lock()
	defer updates.Unlock()
	dir := filepath.Dir(executable())
	if _, err := os.Stat(filepath.Join(dir, "res", "http.json")); err != nil {
		fmt.Println("no res/http.json: no update server configured")
		return
	}
	def.LoadDiff()
	fmt.Println()
	for _, name := range tables {
		fmt.Printf("%s version %q\n", name, def.GetMd5(name))
	}
}

func executable() string {
	path, err := os.Executable()
	if err != nil {
		return os.Args[0]
	}
	return path
}

// serveAdmin answers reload and update requests without any login, so it
// listens on a loopback address only: other hosts cannot reach it.
func serveAdmin(addr string) {
	host, _, err := net.SplitHostPort(addr)
	if ip := net.ParseIP(host); err != nil || (host != "localhost" && (ip == nil || !ip.IsLoopback())) {
		log.Fatalf("-admin %s: admin requests are served on a loopback address only (127.0.0.1:PORT)", addr)
	}
	http.HandleFunc("/reload", func(w http.ResponseWriter, r *http.Request) {
		updates.Lock()
		msgs := def.LoadAll()
		updates.Unlock()
		for _, m := range msgs {
			fmt.Fprintln(w, m)
		}
		fmt.Fprintln(w, "done")
	})
	http.HandleFunc("/update", func(w http.ResponseWriter, r *http.Request) {
		update()
		fmt.Fprintln(w, "done")
	})
	http.HandleFunc("/item", func(w http.ResponseWriter, r *http.Request) {
		var id int32
		fmt.Sscan(r.URL.Query().Get("id"), &id)
		if it, ok := def.GetItemByPk(id); ok {
			fmt.Fprintf(w, "%d %s level %d\n", it.Id, it.Name, it.Level)
			return
		}
		http.NotFound(w, r)
	})
	log.Printf("admin requests on http://%s/", addr)
	log.Fatal(http.ListenAndServe(addr, nil))
}
