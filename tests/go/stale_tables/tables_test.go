package def

import "testing"

// The first run's package: the copy of item, the zone of maps/ and the shop
// of old/, each with its record.
func TestFirstRunTables(t *testing.T) {
	for name, got := range map[string]string{
		"item": GetItem()[1].Name,
		"zone": GetZone()[1].Name,
		"shop": GetShop()[1].Name,
	} {
		if got != name {
			t.Errorf("%s: record 1 is named %q", name, got)
		}
	}
}
