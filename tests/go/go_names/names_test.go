package def

import "testing"

func TestNonASCIINames(t *testing.T) {
	gear, ok := Get装备ItemByPk(1)
	if !ok || gear.éX != 5 || gear.数量N != 7 {
		t.Errorf("Get装备ItemByPk(1) = %+v, %v; want éX 5, 数量N 7", gear, ok)
	}
}

func TestRefererIntoATableWithoutRecords(t *testing.T) {
	ally, ok := GetAllyByPk(1)
	if !ok || ally.Rival != nil {
		t.Errorf("GetAllyByPk(1) = %+v, %v; want a record without rival", ally, ok)
	}
	if n := len(GetRival()); n != 0 {
		t.Errorf("GetRival() holds %d records, want none", n)
	}
}
