package def

import "testing"

func TestNonASCIINames(t *testing.T) {
	gear, ok := Get装备ItemByPk(1)
	if !ok || gear.éX != 5 || gear.数量N != 7 {
		t.Errorf("Get装备ItemByPk(1) = %+v, %v; want éX 5, 数量N 7", gear, ok)
	}
}

// Two tables whose records refer to each other are linked at start-up.
func TestRefererCycleOfTwoTables(t *testing.T) {
	ally, ok := GetAllyByPk(1)
	rival, ok2 := GetRivalByPk(1)
	if !ok || !ok2 || ally.Rival != rival || rival.Ally != ally {
		t.Errorf("ally %+v and rival %+v do not point at each other", ally, rival)
	}
}
