package def

import (
	"os"
	"os/exec"
	"testing"
)

// Package initialisation (records, filter indexes, json decoding) prints
// nothing: the test binary started with no test to run prints only what the
// testing package itself prints.
func TestPackageInitialisationPrintsNothing(t *testing.T) {
	out, err := exec.Command(os.Args[0], "-test.run=^$").Output()
	if err != nil {
		t.Fatalf("%v: %s", err, out)
	}
	const want = "PASS\n"
	if string(out) != want {
		t.Errorf("standard output at package initialisation: %q, want only %q", out, want)
	}
}
