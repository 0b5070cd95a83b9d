// The reload lock of every table in def/common.go, which orders the reloads of
// one table and under which LoadDiff installs a download.

package def

import (
	"sync"
)

// reloadTurn is a table's reload lock. A loader holds it from opening its
// workbook to publishing the records, so that two reloads of one table never
// interleave and the one that opens its workbook later publishes later.
// installs holds, by the path of a download, what LoadDiff installs while
// the loader that loaded it holds the lock.
/*
The lock that orders the reloads of one table; the loaders take it by
their workbook's file name, LoadDiff by the entry's.
*/
type reloadTurn struct {
	sync.Mutex
	installs map[string]func() string
}

var (
	reloadTurnsLock sync.Mutex
	reloadTurns     = make(map[string]*reloadTurn)
)

// reloadTurnOf is the reload lock of the table registered under name.
func reloadTurnOf(name string) *reloadTurn {
	reloadTurnsLock.Lock()
	defer reloadTurnsLock.Unlock()
	turn, ok := reloadTurns[name]
	if !ok {
		turn = &reloadTurn{installs: make(map[string]func() string)}
		reloadTurns[name] = turn
	}
	return turn
}

// install runs what LoadDiff installs with the workbook at sf, if anything,
// and answers why that failed, or "". The loader calls it holding the lock,
// once every check has passed and before it publishes.
func (turn *reloadTurn) install(sf string) string {
	if install, ok := turn.installs[sf]; ok {
		return install()
	}
	return ""
}
