package def

import (
	"bytes"
	"fmt"
	"io/ioutil"
	"net/http"
	"os"
	"path/filepath"
	"strconv"
	"sync"
	"sync/atomic"
	"testing"
)

// trials is how many updates the stress test runs: DEFGEN_UPDATE_TRIALS,
// else a number small enough for a run under -race.
func trials(t *testing.T) int {
	if s := os.Getenv("DEFGEN_UPDATE_TRIALS"); s != "" {
		n, err := strconv.Atoi(s)
		if err != nil || n < 1 {
			t.Fatalf("DEFGEN_UPDATE_TRIALS=%q", s)
		}
		return n
	}
	return 200
}

// generation is the version whose records are in force, "" for a mix.
func generation() string {
	gen := ""
	for _, it := range GetItem() {
		if gen != "" && it.Gen != gen {
			return ""
		}
		gen = it.Gen
	}
	return gen
}

// A LoadAll beside LoadDiff never publishes the workbook that LoadDiff
// replaces: in every trial the update server has the other version, LoadAll
// runs on another goroutine while LoadDiff installs it, and afterwards the
// records, the workbook in res and the recorded version are all the new
// ones. Before, a reload that read the old workbook could publish it after
// the update, and the next LoadDiff kept the stale records for good.
func TestLoadDiffBesideLoadAll(t *testing.T) {
	versions := map[string][]byte{}
	for gen, path := range map[string]string{"A": input(t, "item.xlsx"), "B": edited(t, "item.xlsx")} {
		data, err := ioutil.ReadFile(path)
		if err != nil {
			t.Fatal(err)
		}
		versions[gen] = data
	}
	var serving atomic.Value
	srv := startUpdateServer(t, func(w http.ResponseWriter, r *http.Request) {
		w.Write(versions[serving.Load().(string)])
	})
	res := setUpRes(t)
	workbook := filepath.Join(res, "item.xlsx")
	writeFile(t, workbook, string(versions["A"]))
	writeJSON(t, filepath.Join(res, "http.json"), HttpConfig{Http: srv.URL + "/"})
	defer SetMd5("item.xlsx", "")
	defer LoadItem(input(t, "item.xlsx"))

	stale := 0
	n := trials(t)
	for i := 0; i < n; i++ {
		gen := map[bool]string{true: "B", false: "A"}[i%2 == 0]
		serving.Store(gen)
		version := fmt.Sprintf("trial-%d", i)
		writeJSON(t, filepath.Join(res, "updatelist.json"), []*Update{{Name: "item.xlsx", Path: "v/", Md5: version}})
		var reloads sync.WaitGroup
		reloads.Add(1)
		var msgs []string
		go func() {
			defer reloads.Done()
			msgs = LoadAll()
		}()
		out := captureStdout(t, LoadDiff)
		reloads.Wait()

		if out != "开始更新 item.xlsx" || len(msgs) != 0 {
			t.Fatalf("trial %d: LoadDiff printed %q, LoadAll answered %q", i, out, msgs)
		}
		data, err := ioutil.ReadFile(workbook)
		if err != nil || !bytes.Equal(data, versions[gen]) || GetMd5(workbook) != version {
			t.Fatalf("trial %d: res/item.xlsx not version %s (%v) or version %q recorded", i, gen, err, GetMd5(workbook))
		}
		if got := generation(); got != gen {
			stale++
			// The records stay of the old version: put them right for the next trial.
			LoadItem("")
		}
	}
	if stale != 0 {
		t.Errorf("%d of %d updates ended with the records of the replaced workbook", stale, n)
	}
}
