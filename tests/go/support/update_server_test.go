package def

import (
	"net/http"
	"net/http/httptest"
	"sync"
	"testing"
)

// updateServer stands in for the server LoadDiff downloads from: serve
// answers, and the path of every request is remembered.
type updateServer struct {
	*httptest.Server
	mu       sync.Mutex
	requests []string
}

// startUpdateServer runs an update server until the test ends.
func startUpdateServer(t *testing.T, serve http.HandlerFunc) *updateServer {
	s := &updateServer{}
	s.Server = httptest.NewServer(http.HandlerFunc(func(w http.ResponseWriter, r *http.Request) {
		s.mu.Lock()
		s.requests = append(s.requests, r.URL.Path)
		s.mu.Unlock()
		serve(w, r)
	}))
	t.Cleanup(s.Close)
	return s
}

func (s *updateServer) seen() []string {
	s.mu.Lock()
	defer s.mu.Unlock()
	return append([]string(nil), s.requests...)
}

// cutShort sends response, whose header promises more than follows, as it
// is and drops the connection: a download broken off.
func cutShort(t *testing.T, w http.ResponseWriter, response string) {
	conn, rw, err := w.(http.Hijacker).Hijack()
	if err != nil {
		t.Error(err)
		return
	}
	rw.WriteString(response)
	rw.Flush()
	conn.Close()
}
