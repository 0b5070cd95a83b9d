package def

import (
	"fmt"
	"os"
	"path/filepath"
	"syscall"
	"testing"
	"time"
)

const notRegular = "配置文件不是普通文件（而是目录、管道或设备等），无法热加载，在文件%s"

// loadWithin runs load and fails the test when it has not returned after a
// minute: a loader that waits on a FIFO never would.
func loadWithin(t *testing.T, load func() []string) []string {
	t.Helper()
	done := make(chan []string, 1)
	go func() { done <- load() }()
	select {
	case msgs := <-done:
		return msgs
	case <-time.After(time.Minute):
		t.Fatal("the reload blocks")
		return nil
	}
}

// A loader reads only a regular file: a FIFO (which would block the open or
// the read for ever), a directory or a device in the workbook's place is
// refused with a message naming it, and the records stay.
func TestLoaderRefusesWhatIsNoRegularFile(t *testing.T) {
	defer reloadInputs(t)
	dir := t.TempDir()
	fifo := filepath.Join(dir, "item.xlsx")
	if err := syscall.Mkfifo(fifo, 0644); err != nil {
		t.Fatal(err)
	}
	directory := filepath.Join(dir, "dir", "item.xlsx")
	if err := os.MkdirAll(directory, 0755); err != nil {
		t.Fatal(err)
	}
	for _, path := range []string{fifo, directory, "/dev/null"} {
		items := GetItem()
		msgs := loadWithin(t, func() []string { return []string{LoadItem(path)} })
		if want := fmt.Sprintf(notRegular, path); msgs[0] != want {
			t.Errorf("message\n got %q\nwant %q", msgs[0], want)
		}
		if !same(GetItem(), items) {
			t.Errorf("%s replaced the records", path)
		}
	}

	// A FIFO at the default location, through LoadAll.
	if os.Getenv("DEFGEN_WORKBOOKS_PLACED") != "" {
		return // the binary's res directory holds the workbooks
	}
	res := setUpRes(t)
	for _, l := range loaders {
		copyFile(t, input(t, l.name), filepath.Join(res, l.name))
	}
	os.Remove(filepath.Join(res, "item.xlsx"))
	if err := syscall.Mkfifo(filepath.Join(res, "item.xlsx"), 0644); err != nil {
		t.Fatal(err)
	}
	msgs := loadWithin(t, LoadAll)
	if want := fmt.Sprintf(notRegular, filepath.Join(exeDir(t), "res", "item.xlsx")); len(msgs) != 1 || msgs[0] != want {
		t.Errorf("LoadAll() = %q, want %q", msgs, want)
	}
}
