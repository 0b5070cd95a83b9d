package def

import (
	"encoding/json"
	"fmt"
	"os"
	"strconv"
	"strings"
	"sync"

	"github.com/tealeg/xlsx"
	"reflect"
	"os/exec"
	"path/filepath"
)

type ItemVersion struct {
	md5 string //配置表md5数据
}

type ItemClass struct {
	ItemVersion
}

var Iteminstance *ItemClass

func ItemInstance() *ItemClass {
	if Iteminstance == nil {
		Iteminstance = &ItemClass{}
	}
	return Iteminstance
}

type Item struct {
	Id int32 //编号
	Name string //名称
	Kind int32 //weapon = 1  armor_set = 2 // body
	Reward *Reward //奖励
	Rewards Rewards_Json //奖励列表
	MemoText string //备注
	Owner *Owner //
}

type Rewards_Json struct {
	source string
	item   []*Reward
}

type Extra_Json struct {
	source string
	item   []*Extra
}
type Extra struct{}

type RewardVersion struct {
	md5 string //配置表md5数据
}

type RewardClass struct {
	RewardVersion
}

var Rewardinstance *RewardClass

func RewardInstance() *RewardClass {
	if Rewardinstance == nil {
		Rewardinstance = &RewardClass{}
	}
	return Rewardinstance
}

type Reward struct {
	Id int32 //编号
	Kind int32 //weapon = 9
	Count int32 //数量
	Weight float32 //
	Buff  Buff_Json //增益
	State int32 //filter idle = 0 busy = 1<<2 // 忙碌
}

type Buff_Json struct {
	source string
}

