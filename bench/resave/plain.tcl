# The baseline of the resave benchmark: what a plain interpreter does to read a competition
# file into arrays and write it back, without conversions, ordering rules or safe replacement.
# Usage: tclsh plain.tcl IN.ska OUT.ska
lassign $argv in out
set f [open $in r]
gets $f
gets $f
seek $f 0
fconfigure $f -encoding utf-8
set data [read $f]
close $f

set names {}
foreach {name body} $data {
    array set rec:$name $body
    lappend names $name
}

set f [open $out w]
fconfigure $f -encoding utf-8
foreach name $names {
    puts $f "[list $name] \{"
    foreach key [lsort [array names rec:$name]] {
        puts $f "    [list $key] [list [set rec:${name}($key)]]"
    }
    puts $f "\}\n"
}
close $f
