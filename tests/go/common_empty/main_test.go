package def

import (
	"fmt"
	"io/ioutil"
	"os"
	"testing"
)

// standIn takes the place of a generated table: it records what the common
// file asks of it through the registry.
type standIn struct {
	fail    string   // what the loader answers; "" is success
	version string   // the version slot
	loads   []string // the paths the loader was called with
	read    []string // the file's content at each load with a path
}

func (s *standIn) load(file string) string {
	s.loads = append(s.loads, file)
	if file != "" {
		data, err := ioutil.ReadFile(file)
		if err != nil {
			s.read = append(s.read, "unreadable: "+err.Error())
		} else {
			s.read = append(s.read, string(data))
		}
	}
	return s.fail
}

func (s *standIn) setVersion(md5 string) string {
	s.version = md5
	return ""
}

func (s *standIn) getVersion(string) string { return s.version }

var tables = map[string]*standIn{}

var standInNames = []string{"item.xlsx", "hero.xlsx", "bad.xlsx", "gone404.xlsx", "broken.xlsx", "dir.xlsx", "absent.xlsx", "x.xlsx",
	"h#x.xlsx", "q?x.xlsx", "u%41.xlsx", "slow1.xlsx", "slow2.xlsx"}

func resetTables() {
	for name, s := range tables {
		*s = standIn{}
		if name == "bad.xlsx" {
			s.fail = "bad.xlsx 第2行第1列格式不正确"
		}
	}
}

func TestMain(m *testing.M) {
	if len(func_map) != 0 {
		fmt.Printf("a run without workbooks registered %d tables\n", len(func_map))
		os.Exit(1)
	}
	for _, name := range standInNames {
		s := &standIn{}
		tables[name] = s
		func_map[name] = []func(string) string{s.load, s.setVersion, s.getVersion}
	}
	resetTables()
	os.Exit(m.Run())
}
