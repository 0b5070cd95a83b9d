package def

// defgen's loaders look for their workbooks beside the executable.
const defaultSubdir = ""
