# The tree's floor of the start-up benchmark: bare wish with BWidget showing, in a window of the
# main window's size, the tree of competitions the main window shows for the event (the same
# Tree options, images, texts and colours, every competition open with its rounds and result).
# It costs what the toolkit the program is built on costs for that tree, with no program around
# it. Arguments: the folder of the tree's images and a file with one competition a line, as a
# list: label, then for each round its name, then the result's text.
lassign $argv images structure
package require BWidget
foreach name {imgCup imgRound imgResult} {
    image create photo $name -file [file join $images $name.gif]
}
wm geometry . 800x600+0+0
ScrolledWindow .sw -relief sunken -borderwidth 1
Tree .sw.tree -background gray95 -relief flat -borderwidth 0 -highlightthickness 0 -width 17 \
    -deltax 20 -deltay 16 -padx 18
.sw setwidget .sw.tree
pack .sw -side left -fill y -padx 5 -pady 5
set f [open $structure]
set n 0
while {[gets $f line] >= 0} {
    set folder folder[incr n]
    .sw.tree insert end root $folder -text [lindex $line 0] -image imgCup -open 1 -data folder -fill black
    set rounds [lrange $line 1 end-1]
    set i 0
    foreach name $rounds {
        .sw.tree insert end $folder $folder.[incr i] -text $name -data [list round $i] -image imgRound \
            -fill #000000
    }
    .sw.tree insert end $folder $folder.__result__ -text [lindex $line end] -data result -image imgResult \
        -fill #000000
}
close $f
update
set f [open /proc/self/schedstat]
puts "ready [clock microseconds] [lindex [read $f] 0]"
close $f
exit 0
