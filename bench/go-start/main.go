// A program that imports the generated package and does nothing else: its
// run is the package's initialisation (the records decoded or built, the
// filter indexes, the json columns) plus the Go runtime's start.
package main

import _ "def"

func main() {}
