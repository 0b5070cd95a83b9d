const (
	Kind_Weapon = 1
	Kind_ArmorSet = 2 // body
)

const (
	State_Idle = 0
	State_Busy = 1<<2 // 忙碌
)

