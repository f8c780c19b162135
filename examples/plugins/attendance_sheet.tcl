# Print plug-in: an attendance sheet for the selected competition (or, with no competition
# selected, for every couple of the event): one row per couple with its number, name and
# school, and a box the scrutineer ticks when the couple has reported at the desk.
#
# It appears in the print dialog's results tab as "Attendance sheet" and draws its pages with
# the page engine's commands (skating::print:ps:*).

namespace eval ::attendanceSheet {}

# The heading row at y over the columns (their edges from left to right); the y below it.
proc ::attendanceSheet::heading {page columns y rowHeight} {
    foreach x1 [lrange $columns 0 end-1] x2 [lrange $columns 1 end] text {"#" "Couple" "School/Club" "OK"} {
        $page create rectangle $x1 $y $x2 [expr {$y + $rowHeight}] -fill gray85 -outline black
        skating::print:ps:textInBox $page $text $x1 $x2 [expr {$y + $rowHeight / 2}] print:bold
    }
    return [expr {$y + $rowHeight}]
}

proc ::attendanceSheet::print {} {
    set folder $skating::gui(v:folder)
    if {$folder ne "" && [info exists skating::${folder}(couples:all)]} {
        upvar #0 skating::$folder record
        set couples $record(couples:all)
    } else {
        set folder ""
        set couples $skating::event(couples)
    }
    set couples [lsort -real $couples]
    set title "Attendance sheet"

    set page [skating::print:ps:newpage $folder -portrait -header $title]
    set rowHeight 24
    set left $skating::gui(t:l)
    set right $skating::gui(t:r)
    set y [expr {$skating::gui(t:y) + 10}]
    # Columns: number 50, name, school 180, the box 40.
    set xName [expr {$left + 50}]
    set xSchool [expr {$right - 220}]
    set xBox [expr {$right - 40}]
    set columns [list $left $xName $xSchool $xBox $right]
    set y [::attendanceSheet::heading $page $columns $y $rowHeight]
    foreach couple $couples {
        if {$y + $rowHeight > $skating::gui(t:max)} {
            set page [skating::print:ps:newpage $folder -portrait -header $title]
            set y [expr {$skating::gui(t:y) + 10}]
            set y [::attendanceSheet::heading $page $columns $y $rowHeight]
        }
        set middle [expr {$y + $rowHeight / 2}]
        foreach x [list $left $xName $xSchool] x2 [list $xName $xSchool $xBox] \
                text [list $couple [skating::couple:name $folder $couple] [skating::couple:school $folder $couple]] {
            $page create rectangle $x $y $x2 [expr {$y + $rowHeight}] -outline black
            skating::print:ps:textInBox $page $text $x $x2 $middle print:normal
        }
        $page create rectangle $xBox $y $right [expr {$y + $rowHeight}] -outline black
        $page create rectangle [expr {$xBox + 12}] [expr {$y + 5}] [expr {$xBox + 26}] [expr {$y + 19}] -outline black
        set y [expr {$y + $rowHeight}]
    }
    return ""
}

lappend skating::plugins(print) "Attendance sheet" results attendance ::attendanceSheet::print
