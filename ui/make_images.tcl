# Draws the program's pictures (GIF) into data/images. Run under a display:
#   wish ui/make_images.tcl data/images
# Toolbar pictures are 32x32, tree and dialog pictures 16x16, the start-screen logo 400x199.
package require Tk
wm withdraw .
set out [lindex $argv 0]
file mkdir $out

proc img {w h} { set i [image create photo -width $w -height $h]; return $i }
proc rect {i c x1 y1 x2 y2} {
    set w [image width $i]; set h [image height $i]
    set x1 [expr {max(0,min($w,$x1))}]; set x2 [expr {max(0,min($w,$x2))}]
    set y1 [expr {max(0,min($h,$y1))}]; set y2 [expr {max(0,min($h,$y2))}]
    if {$x2 > $x1 && $y2 > $y1} { $i put $c -to $x1 $y1 $x2 $y2 }
}
proc px {i c x y} { $i put $c -to $x $y [expr {$x+1}] [expr {$y+1}] }
proc disc {i c cx cy r} {
    for {set y [expr {int($cy-$r)}]} {$y <= $cy+$r} {incr y} {
        for {set x [expr {int($cx-$r)}]} {$x <= $cx+$r} {incr x} {
            if {($x-$cx)**2 + ($y-$cy)**2 <= $r*$r && $x >= 0 && $y >= 0
                && $x < [image width $i] && $y < [image height $i]} { px $i $c $x $y }
        }
    }
}
proc line {i c x1 y1 x2 y2 {t 1}} {
    set n [expr {max(abs($x2-$x1), abs($y2-$y1), 1)}]
    for {set k 0} {$k <= $n} {incr k} {
        set x [expr {round($x1 + ($x2-$x1)*$k/double($n))}]
        set y [expr {round($y1 + ($y2-$y1)*$k/double($n))}]
        rect $i $c $x $y [expr {$x+$t}] [expr {$y+$t}]
    }
}
proc tri {i c x1 y1 x2 y2 x3 y3} {
    # filled triangle by scanning the bounding box
    foreach {minx maxx} [list [expr {min($x1,$x2,$x3)}] [expr {max($x1,$x2,$x3)}]] break
    foreach {miny maxy} [list [expr {min($y1,$y2,$y3)}] [expr {max($y1,$y2,$y3)}]] break
    for {set y $miny} {$y <= $maxy} {incr y} {
        for {set x $minx} {$x <= $maxx} {incr x} {
            set d1 [expr {($x-$x2)*($y1-$y2)-($x1-$x2)*($y-$y2)}]
            set d2 [expr {($x-$x3)*($y2-$y3)-($x2-$x3)*($y-$y3)}]
            set d3 [expr {($x-$x1)*($y3-$y1)-($x3-$x1)*($y-$y1)}]
            set neg [expr {$d1<0 || $d2<0 || $d3<0}]
            set pos [expr {$d1>0 || $d2>0 || $d3>0}]
            if {!($neg && $pos)} { px $i $c $x $y }
        }
    }
}
proc save {i name} { $i write [file join $::out $name.gif] -format gif; image delete $i }

set ink #1f3a5f ; set paper #ffffff ; set gold #e0a800 ; set goldDark #a07400
set green #2e9e44 ; set red #c8322d ; set blue #2f6fc0 ; set grey #8a8a8a

# --- toolbar, 32x32 ---
proc page {i} {
    rect $i $::ink 6 2 24 30 ; rect $i $::paper 7 3 23 29
    tri $i $::ink 18 2 26 10 18 10 ; tri $i #dfe6ee 19 3 25 9 19 9
    rect $i $::ink 24 10 26 30 ; rect $i $::ink 6 29 26 31
}
set i [img 32 32]; page $i; foreach y {13 17 21 25} { rect $i #9fb3c8 10 $y 22 [expr {$y+1}] }
disc $i $gold 24 8 5 ; save $i imgNew
set i [img 32 32]; rect $i $goldDark 2 8 28 27 ; rect $i $gold 3 9 27 26 ; rect $i $goldDark 2 6 12 9
tri $i #f3c94a 6 14 31 14 26 27 ; tri $i #f3c94a 6 14 2 27 26 27 ; save $i imgLoad
set i [img 32 32]; rect $i $blue 3 3 29 29 ; rect $i $paper 8 4 24 14 ; rect $i #1b4a86 10 19 22 29
rect $i #c9d6e8 12 21 16 27 ; foreach y {7 10} { rect $i #9fb3c8 10 $y 22 [expr {$y+1}] } ; save $i imgSave
set i [img 32 32]; rect $i $grey 3 13 29 25 ; rect $i #b8b8b8 4 14 28 24 ; rect $i $ink 8 4 24 13
rect $i $paper 9 5 23 13 ; rect $i $paper 8 21 24 30 ; rect $i $ink 8 21 24 22 ; disc $i $green 25 17 1
foreach y {24 27} { rect $i #9fb3c8 10 $y 22 [expr {$y+1}] } ; save $i imgPrint
set i [img 32 32]; disc $i $grey 16 16 12 ; disc $i #c0c0c0 16 16 9 ; disc $i $grey 16 16 4
foreach {x y} {16 2 16 30 2 16 30 16 6 6 26 26 6 26 26 6} { disc $i $grey $x $y 3 } ; disc $i $paper 16 16 3
save $i imgOption

# --- competition buttons and tree, 16x16 ---
proc cup {i c d} {
    rect $i $d 3 2 13 3 ; rect $i $c 4 3 12 8 ; rect $i $c 5 8 11 10 ; rect $i $c 7 10 9 12
    rect $i $d 5 12 11 13 ; rect $i $d 4 13 12 15 ; px $i $d 2 4 ; px $i $d 2 5 ; px $i $d 13 4 ; px $i $d 13 5
    px $i $d 3 6 ; px $i $d 12 6 ; rect $i #fff3c0 6 4 7 7
}
set i [img 16 16]; cup $i $gold $goldDark ; rect $i $green 10 0 16 2 ; rect $i $green 12 0 14 6 ; save $i imgNewFolder
set i [img 16 16]; cup $i $gold $goldDark ; line $i $red 1 1 14 14 2 ; line $i $red 14 1 1 14 2 ; save $i imgDeleteFolder
set i [img 16 16]; tri $i $blue 8 2 1 10 15 10 ; rect $i $blue 5 10 11 15 ; save $i imgUp
set i [img 16 16]; tri $i $blue 8 14 1 6 15 6 ; rect $i $blue 5 1 11 6 ; save $i imgDown
set i [img 16 16]; cup $i $gold $goldDark ; save $i imgCup
set i [img 16 16]; cup $i #b9c7d8 #5d7390 ; rect $i $red 9 10 16 16 ; rect $i $paper 10 11 11 15
rect $i $paper 12 11 15 15 ; rect $i $red 13 12 14 14 ; save $i imgCupTen
set i [img 16 16]; disc $i $blue 7.5 7.5 5.5 ; disc $i #d7e4f5 7.5 7.5 3 ; save $i imgRound
set i [img 16 16]; disc $i $blue 7.5 7.5 5.5 ; disc $i #d7e4f5 7.5 7.5 3 ; rect $i $ink 6 5 9 10 ; save $i imgRoundMain
set i [img 16 16]; disc $i $gold 7.5 7.5 5.5 ; disc $i #fff3c0 7.5 7.5 3 ; rect $i $goldDark 6 5 8 10
rect $i $goldDark 8 8 10 10 ; save $i imgRoundChance
set i [img 16 16]; rect $i $goldDark 1 13 15 15 ; rect $i $gold 6 3 10 13 ; rect $i #c0c0c0 1 7 5 13
rect $i #c87533 11 9 15 13 ; save $i imgResult
set i [img 16 16]; line $i $green 2 8 6 12 2 ; line $i $green 6 12 13 3 2 ; save $i imgOK
set i [img 16 16]; line $i $red 3 3 12 12 2 ; line $i $red 12 3 3 12 2 ; save $i imgNOK
set i [img 16 16]; tri $i $blue 2 8 10 1 10 15 ; rect $i $blue 10 6 15 10 ; save $i imgLeft
set i [img 16 16]; tri $i $blue 14 8 6 1 6 15 ; rect $i $blue 1 6 6 10 ; save $i imgRight

# --- print dialog, 32x32 ---
set i [img 32 32]; page $i ; rect $i $gold 12 12 20 22 ; rect $i $goldDark 10 22 22 25 ; save $i imgPrintResult
set i [img 32 32]; page $i ; foreach y {8 12 16 20 24} { rect $i $ink 9 $y 11 [expr {$y+2}] ; rect $i #9fb3c8 13 $y 22 [expr {$y+1}] } ; save $i imgPrintList
set i [img 32 32]; page $i ; disc $i $grey 16 17 7 ; disc $i $paper 16 17 3 ; save $i imgPrintSetup
set i [img 32 32]; page $i ; foreach {x h} {9 6 13 10 17 14 21 8} { rect $i $blue $x [expr {27-$h}] [expr {$x+3}] 27 } ; save $i imgPrintGlobal
set i [img 32 32]; page $i ; for {set y 8} {$y < 28} {incr y 4} { for {set x 9} {$x < 23} {incr x 4} { rect $i #9fb3c8 $x $y [expr {$x+3}] [expr {$y+3}] } } ; line $i $red 10 13 12 15 ; line $i $red 12 15 15 10 ; save $i imgPrintSheets
set i [img 32 32]; rect $i $goldDark 8 2 24 4 ; rect $i $gold 9 4 23 14 ; rect $i $gold 11 14 21 18 ; rect $i $gold 14 18 18 23
rect $i $goldDark 10 23 22 25 ; rect $i $goldDark 8 25 24 29 ; foreach {x y} {5 6 5 8 6 10 26 6 26 8 25 10} { rect $i $goldDark $x $y [expr {$x+2}] [expr {$y+2}] }
rect $i #fff3c0 12 6 14 12 ; save $i imgPrintCup
set i [img 32 32]; disc $i $blue 16 16 13 ; disc $i #cfe3f7 16 16 11 ; rect $i $blue 15 3 17 29 ; rect $i $blue 3 15 29 17
line $i $blue 9 5 9 27 ; line $i $blue 23 5 23 27 ; save $i imgPrintWeb

# --- start-screen logo, 400x199: a ballroom floor with two dancers' circles and the letters QZ ---
set i [img 400 199]
for {set y 0} {$y < 199} {incr y} {
    set g [expr {int(40 + 60*$y/199.0)}]
    rect $i [format #%02x%02x%02x [expr {$g/2}] [expr {$g/2+10}] [expr {$g+60}]] 0 $y 400 [expr {$y+1}]
}
for {set x 0} {$x < 400} {incr x 25} { line $i #3b5f8f $x 150 [expr {$x*1.3-60}] 199 }
rect $i #3b5f8f 0 150 400 151
# Q
disc $i $gold 90 80 55 ; disc $i #2b3f6f 90 80 38 ; line $i $gold 110 100 150 140 12
# Z
rect $i $gold 170 25 265 45 ; rect $i $gold 170 115 265 135 ; tri $i $gold 240 45 265 45 195 115 ; tri $i $gold 170 115 195 115 265 45
# dancers: two heads and flowing lines
disc $i #f4f4f4 318 42 10 ; disc $i #f4f4f4 350 38 10
line $i #f4f4f4 318 55 300 120 6 ; line $i #f4f4f4 350 50 365 120 6 ; line $i #f4f4f4 318 70 350 66 4
tri $i $red 300 110 345 110 280 148 ; tri $i $red 300 110 345 110 360 148
for {set k 0} {$k < 60} {incr k} { px $i #ffe27a [expr {(37*$k) % 400}] [expr {(53*$k) % 140}] }
save $i imgLogo
exit
