#!/usr/bin/env bash
# Draws every picture of the program into res/art/out (ImageMagick 6). The outputs are committed, so a
# build needs no ImageMagick; run this again after changing a picture here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$here/out
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

FONT=DejaVu-Sans
BOLD=DejaVu-Sans-Bold
ORANGE='rgb(247,147,30)'
ORANGE_LIGHT='rgb(252,176,64)'
ORANGE_DARK='rgb(226,106,18)'
BLUE='rgb(16,120,200)'
BLUE_LIGHT='rgb(48,150,226)'
RED='rgb(214,48,49)'
RED_LIGHT='rgb(236,84,80)'
REINSTALL='rgb(240,128,24)'
REINSTALL_LIGHT='rgb(250,160,60)'
DARK='rgb(58,58,62)'
GREY='rgb(150,150,150)'
HOVER_ROW='rgb(226,226,224)'

# Every picture is drawn twice from the same drawing: at 1x (96 DPI) into NAME.EXT and at 2x (192 DPI)
# into NAME_2x.EXT. Coordinates stay in 1x pixels; im scales them, with the strokes and the text, through
# -affine, and multiplies the sizes of new canvases, resizes, offsets and borders by SCALE.
SCALE=1
SUFFIX=
# scaled <geometry>: every number of an ImageMagick geometry (763x598, 510x, +24+64) times SCALE.
scaled() { awk -v s="$SCALE" '{ out = ""; while (match($0, /[0-9]+/)) {
  out = out substr($0, 1, RSTART - 1) substr($0, RSTART, RLENGTH) * s; $0 = substr($0, RSTART + RLENGTH) }
  print out $0 }' <<<"$1"; }
im() {
  local args=() arg prev=
  for arg in "$@"; do
    case $prev in -size | -resize | -geometry | -border) args+=("$(scaled "$arg")") ;; *) args+=("$arg") ;; esac
    # Given before each -draw: an image sequence in parentheses drops the setting.
    [ "$arg" = -draw ] && args=("${args[@]:0:${#args[@]}-1}" -affine "$SCALE,0,0,$SCALE,0,0" -draw)
    prev=$arg
  done
  convert "${args[@]}"
}
# pixels <x1> <y1> <x2> <y2>: a -draw primitive filling the 1x pixels from (x1, y1) to (x2, y2) with the
# fill colour, exactly the SCALE x SCALE pixels each becomes (a rectangle or a plain line through -affine
# comes out a pixel short).
pixels() {
  printf 'push graphic-context affine %s,0,0,%s,0,0 rectangle %d,%d %d,%d pop graphic-context' \
    "$(awk -v s="$SCALE" 'BEGIN { print 1 / s }')" "$(awk -v s="$SCALE" 'BEGIN { print 1 / s }')" \
    $(($1 * SCALE)) $(($2 * SCALE)) $((($3 + 1) * SCALE - 1)) $((($4 + 1) * SCALE - 1))
}
# named <file>: the output file of this scale (w1.jpg, w1_2x.jpg).
named() { echo "$out/${1%.*}$SUFFIX.${1##*.}"; }
# save <file> <convert arguments...>: 8-bit RGBA PNG, no time stamps (stable outputs).
save() {
  local file=$1
  shift
  im "$@" -strip -define png:exclude-chunks=date,time PNG32:"$(named "$file")"
}
# strip <file> <pictures...>: pictures side by side, the form of an image list.
strip() {
  local file=$1
  shift
  save "$file" "$@" +append
}
# face <file> <w> <h> <background> <colour> [radius]: a flat rounded button face.
face() {
  local r=${6:-4}
  im -size "$2x$3" "xc:$4" -fill "$5" -stroke none \
    -draw "roundrectangle 0,0 $(($2 - 1)),$(($3 - 1)) $r,$r" \
    -fill 'rgba(0,0,0,0.18)' -draw "$(pixels "$r" $(($3 - 1)) $(($2 - 1 - r)) $(($3 - 1)))" PNG32:"$1"
}

# program_icon <file>: the program's icon, 48 x 48 in 1x pixels.
program_icon() {
  im -size 48x48 xc:none -fill "$ORANGE" -draw "roundrectangle 0,0 47,47 10,10" -fill white -font "$BOLD" \
    -pointsize 36 -gravity center -draw "text 1,1 'K'" PNG32:"$1"
}

draw_pictures() {
# --- the main window -------------------------------------------------------------------------------
# Background: orange, the logo, the white frames of both lists (scroll bar lanes included), the bottom
# bar with the search field's frame and the places of the two buttons, the dark tab of the top buttons. The
# tagline under the name is drawn by the program, in the user's language.
im -size 821x601 gradient:"$ORANGE_LIGHT"-"$ORANGE_DARK" \
  -fill "$DARK" -draw "roundrectangle 666,-10 830,31 8,8" \
  -fill white -draw "roundrectangle 20,22 76,78 12,12" \
  -fill "$ORANGE" -font "$BOLD" -pointsize 40 -draw "text 33,66 'K'" \
  -fill white -font "$BOLD" -pointsize 30 -draw "text 90,56 'Kestrova Updater'" \
  -fill white -draw "roundrectangle 6,120 191,594 6,6" \
  -draw "roundrectangle 193,120 816,533 6,6" \
  -draw "roundrectangle 193,542 816,594 6,6" \
  -fill 'rgb(243,243,243)' -stroke 'rgb(214,214,214)' -draw "roundrectangle 229,560 487,590 4,4" \
  -stroke none -fill 'rgb(236,236,236)' -draw "roundrectangle 511,557 642,590 5,5" \
  -draw "roundrectangle 663,557 785,590 5,5" \
  -fill "$GREY" -draw "circle 214,575 214,581" -fill 'rgb(243,243,243)' -draw "circle 214,575 214,578" \
  -stroke "$GREY" -strokewidth 2 -draw "line 218,579 223,584" \
  "$tmp/main.png"
save main_background.png "$tmp/main.png"

# Row backgrounds (549 x 31): plain white with a bottom line, hover grey. Bitmap files at 1x; at 2x a
# bitmap file would weigh 200 KB each, so those are PNG pictures.
row_background() {  # <name> <convert arguments...>
  local name=$1
  shift
  if [ "$SCALE" = 1 ]; then
    im "$@" -type TrueColor BMP3:"$out/bmp_$name.bmp"
  else
    save "bmp_$name.png" "$@"
  fi
}
for name in install reinstall update; do
  row_background "$name" -size 549x31 xc:white -fill 'rgb(233,227,214)' -draw "$(pixels 0 30 548 30)"
  row_background "${name}hover" -size 549x31 "xc:$HOVER_ROW" -fill 'rgb(208,204,195)' -draw "$(pixels 0 30 548 30)"
done

# Action buttons (88 x 25): blue Install, orange Reinstall, red Update; on the row, on the hover row;
# then the highlighted forms of all six.
i=0
for bg in white "$HOVER_ROW"; do
  for c in "$BLUE" "$REINSTALL" "$RED"; do face "$tmp/act$i.png" 88 25 "$bg" "$c"; i=$((i + 1)); done
done
for bg in white "$HOVER_ROW"; do
  for c in "$BLUE_LIGHT" "$REINSTALL_LIGHT" "$RED_LIGHT"; do face "$tmp/act$i.png" 88 25 "$bg" "$c"; i=$((i + 1)); done
done
strip il_install_buttons.png "$tmp"/act{0..11}.png

# Info button (54 x 24), normal and highlighted.
im -size 54x24 xc:none -fill 'rgb(248,248,248)' -stroke 'rgb(196,196,196)' \
  -draw "roundrectangle 0,0 53,23 4,4" PNG32:"$tmp/info0.png"
im -size 54x24 xc:none -fill 'rgb(255,236,204)' -stroke "$ORANGE" \
  -draw "roundrectangle 0,0 53,23 4,4" PNG32:"$tmp/info1.png"
strip il_info.png "$tmp/info0.png" "$tmp/info1.png"

# Row icons (20 x 20): 0 red exclamation mark, 2 ticked box, 3 empty box, 4 globe, 7 red bell, 8 grey
# minus, 9 red minus; 1, 5 and 6 are unused and empty.
blank() { im -size 20x20 xc:none PNG32:"$1"; }
im -size 20x20 xc:none -fill "$RED" -draw "circle 10,10 10,1" -fill white \
  -draw "roundrectangle 8.5,4 11.5,12 1,1" -draw "circle 10,15 10,16.5" PNG32:"$tmp/ic0.png"
blank "$tmp/ic1.png"
im -size 20x20 xc:none -fill white -stroke 'rgb(160,160,160)' -draw "roundrectangle 2,2 17,17 2,2" \
  -stroke "$ORANGE_DARK" -strokewidth 2.5 -fill none -draw "polyline 5,10 8.5,13.5 15,6" PNG32:"$tmp/ic2.png"
im -size 20x20 xc:none -fill white -stroke 'rgb(160,160,160)' -draw "roundrectangle 2,2 17,17 2,2" \
  PNG32:"$tmp/ic3.png"
im -size 20x20 xc:none -fill 'rgb(66,146,214)' -draw "circle 10,10 10,1.5" -fill none -stroke white \
  -strokewidth 1.2 -draw "ellipse 10,10 3.5,8.5 0,360" -draw "line 1.5,10 18.5,10" \
  -draw "line 3,6 17,6" -draw "line 3,14 17,14" PNG32:"$tmp/ic4.png"
blank "$tmp/ic5.png"
blank "$tmp/ic6.png"
im -size 20x20 xc:none -fill "$RED" \
  -draw "path 'M 10,2 C 6,2 5,6 5,9 L 5,12 L 3,15 L 17,15 L 15,12 L 15,9 C 15,6 14,2 10,2 Z'" \
  -draw "circle 10,16.5 10,18.5" PNG32:"$tmp/ic7.png"
im -size 20x20 xc:none -fill 'rgb(170,170,170)' -draw "circle 10,10 10,2" -fill white \
  -draw "$(pixels 5 9 15 11)" PNG32:"$tmp/ic8.png"
im -size 20x20 xc:none -fill "$RED" -draw "circle 10,10 10,2" -fill white \
  -draw "$(pixels 5 9 15 11)" PNG32:"$tmp/ic9.png"
strip il_icons.png "$tmp"/ic{0..9}.png

# Group frames (177 x 31): white, and light grey for the selected group.
im -size 177x31 xc:white -fill 'rgb(235,235,235)' -draw "$(pixels 4 30 172 30)" PNG32:"$tmp/ch0.png"
im -size 177x31 xc:white -fill 'rgb(236,236,236)' -draw "roundrectangle 1,1 175,29 4,4" \
  -fill "$ORANGE" -draw "$(pixels 1 6 3 24)" PNG32:"$tmp/ch1.png"
strip il_chenare.png "$tmp/ch0.png" "$tmp/ch1.png"

# Blue button faces (116 x 25) of the dialogs and "Suggest an app".
face "$tmp/but0.png" 116 25 none "$BLUE"
face "$tmp/but1.png" 116 25 none "$BLUE_LIGHT"
strip il_buton.png "$tmp/but0.png" "$tmp/but1.png"

# News buttons (90 x 24): video, review; both on the hover row; the highlighted forms of the four.
news() {  # <file> <background> <fill> <video|review>
  local glyph
  if [ "$4" = video ]; then
    glyph=(-fill "$RED" -draw "roundrectangle 9,5 31,18 3,3" -fill white -draw "polygon 17,8 17,15 24,11.5")
  else
    glyph=(-fill "$ORANGE" -draw "polygon 20,3 22.6,9 29,9.3 24,13.3 25.8,19.5 20,16 14.2,19.5 16,13.3 11,9.3 17.4,9")
  fi
  im -size 90x24 "xc:$2" -fill "$3" -stroke 'rgb(200,200,200)' -draw "roundrectangle 0,0 89,23 4,4" \
    -stroke none "${glyph[@]}" PNG32:"$1"
}
news "$tmp/nb0.png" white 'rgb(250,250,250)' video
news "$tmp/nb1.png" white 'rgb(250,250,250)' review
news "$tmp/nb2.png" "$HOVER_ROW" 'rgb(250,250,250)' video
news "$tmp/nb3.png" "$HOVER_ROW" 'rgb(250,250,250)' review
news "$tmp/nb4.png" white 'rgb(255,236,204)' video
news "$tmp/nb5.png" white 'rgb(255,236,204)' review
news "$tmp/nb6.png" "$HOVER_ROW" 'rgb(255,236,204)' video
news "$tmp/nb7.png" "$HOVER_ROW" 'rgb(255,236,204)' review
strip il_news_buttons.png "$tmp"/nb{0..7}.png

# The bell (138 x 37) with room for the count over it, the news plate, the NEW badge, the news badge.
save bell.png -size 138x37 xc:none -fill 'rgba(255,255,255,0.92)' -stroke "$ORANGE_DARK" \
  -draw "roundrectangle 1,12 136,35 11,11" -stroke none -fill "$RED" \
  -draw "path 'M 69,0 C 64,0 63,4 63,7 L 63,10 L 60,13 L 78,13 L 75,10 L 75,7 C 75,4 74,0 69,0 Z'" \
  -fill "$RED" -draw "circle 69,14 69,15.5"
save acoperis.png -size 290x34 xc:none -fill 'rgb(236,236,236)' -draw "roundrectangle 0,0 289,33 5,5"
save new_app.png -size 32x13 xc:none -fill "$RED" -draw "roundrectangle 0,0 31,12 3,3" -fill white \
  -font "$BOLD" -pointsize 9 -gravity center -draw "text 0,0 'NEW'"
save news_badge.png -size 28x26 xc:none -fill "$RED" -stroke white -strokewidth 2 \
  -draw "roundrectangle 2,2 25,23 9,9"

# Top strip buttons, normal and highlighted: Facebook, Google+, settings (16 x 15), help, close.
top() {  # <name> <w> <h> <draw arguments for a white glyph on a transparent face>
  local name=$1 w=$2 h=$3
  shift 3
  im -size "${w}x${h}" xc:none "$@" PNG32:"$tmp/${name}0.png"
  im "$tmp/${name}0.png" -channel A -evaluate multiply 0.75 +channel PNG32:"$tmp/${name}n.png"
  strip "top_$name.png" "$tmp/${name}n.png" "$tmp/${name}0.png"
}
top facebook 16 16 -fill 'rgb(59,89,152)' -draw "roundrectangle 0,0 15,15 3,3" -fill white -font "$BOLD" \
  -pointsize 13 -draw "text 5,15 'f'"
top google 16 16 -fill 'rgb(221,75,57)' -draw "roundrectangle 0,0 15,15 3,3" -fill white -font "$BOLD" \
  -pointsize 9 -draw "text 1,12 'g+'"
top settings 16 15 -fill white -draw "circle 8,7.5 8,1" -fill "$DARK" -draw "circle 8,7.5 8,5" \
  -fill white -draw "rectangle 7,0 9,15" -draw "rectangle 1,6.5 15,8.5"
top help 16 16 -fill white -draw "circle 8,8 8,0.5" -fill "$DARK" -font "$BOLD" -pointsize 12 \
  -draw "text 4.5,13 '?'"
top close 16 16 -stroke white -strokewidth 2.4 -draw "line 3,3 12,12" -draw "line 12,3 3,12"

# The two bottom buttons: "Check for updates" (123 x 34) and "Install apps" (120 x 30).
face "$tmp/chk0.png" 123 34 none 'rgb(250,250,250)' 5
im "$tmp/chk0.png" -fill none -stroke 'rgb(190,190,190)' -draw "roundrectangle 0,0 122,33 5,5" \
  PNG32:"$tmp/chk0.png"
face "$tmp/chk1.png" 123 34 none 'rgb(255,236,204)' 5
im "$tmp/chk1.png" -fill none -stroke "$ORANGE" -draw "roundrectangle 0,0 122,33 5,5" PNG32:"$tmp/chk1.png"
strip btn_check_updates.png "$tmp/chk0.png" "$tmp/chk1.png"
face "$tmp/ins0.png" 120 30 none "$BLUE" 5
face "$tmp/ins1.png" 120 30 none "$BLUE_LIGHT" 5
strip btn_install.png "$tmp/ins0.png" "$tmp/ins1.png"

# --- skinned controls ------------------------------------------------------------------------------
# Scroll bar track and tracker, 32 bits with alpha; heads of 8 pixels (rounded ends).
save scroll_track.png -size 20x60 xc:none -fill 'rgba(120,120,120,0.22)' -draw "roundrectangle 6,0 13,59 3.5,3.5"
save scroll_tracker.png -size 20x40 xc:none -fill 'rgba(247,147,30,0.92)' -draw "roundrectangle 4,0 15,39 5.5,5.5" \
  -fill 'rgba(255,255,255,0.55)' -draw "$(pixels 8 17 11 17)" -draw "$(pixels 8 20 11 20)" \
  -draw "$(pixels 8 23 11 23)"

# Dialog caption bar (30 high, stretched), the dark close tab and its close button, the small icon.
save form_caption.png -size 64x30 gradient:"$ORANGE_LIGHT"-"$ORANGE" -fill "$ORANGE_DARK" -draw "$(pixels 0 29 63 29)"
save form_close_tab.png -size 26x22 xc:none -fill "$DARK" -draw "roundrectangle 0,-6 31,21 6,6"
save form_close.png -size 16x16 xc:none -stroke white -strokewidth 2 -draw "line 4,4 11,11" -draw "line 11,4 4,11"
save form_close_hover.png -size 16x16 xc:none -fill "$RED" -draw "circle 7.5,7.5 7.5,0" -stroke white \
  -strokewidth 2 -draw "line 4.5,4.5 10.5,10.5" -draw "line 10.5,4.5 4.5,10.5"
program_icon "$tmp/icon48.png"
save form_icon.png "$tmp/icon48.png" -resize 16x16

# Message dialog icons (48 x 48): confirmation (?), error (!), information (i), warning (!).
save dlg_confirmation.png -size 48x48 xc:none -fill "$BLUE" -draw "circle 24,24 24,2" -fill white \
  -font "$BOLD" -pointsize 32 -gravity center -draw "text 0,1 '?'"
save dlg_error.png -size 48x48 xc:none -fill "$RED" -draw "circle 24,24 24,2" -fill white \
  -draw "roundrectangle 21,10 27,30 2,2" -draw "circle 24,36 24,39.5"
save dlg_information.png -size 48x48 xc:none -fill "$BLUE" -draw "circle 24,24 24,2" -fill white \
  -draw "circle 24,13 24,16.5" -draw "roundrectangle 21,20 27,37 2,2"
save dlg_warning.png -size 48x48 xc:none -fill "$ORANGE" -draw "roundrectangle 2,4 46,44 6,6" \
  -fill white -draw "roundrectangle 21,10 27,30 2,2" -draw "circle 24,36 24,39.5"

# Splash banner (373 x 146). The tagline under the name is drawn by the program, in the user's language.
save splash_banner.png -size 373x146 gradient:"$ORANGE_LIGHT"-"$ORANGE_DARK" \
  -fill white -draw "roundrectangle 24,36 92,104 14,14" -fill "$ORANGE" -font "$BOLD" -pointsize 50 \
  -draw "text 39,89 'K'" -fill white -font "$BOLD" -pointsize 28 -draw "text 108,72 'Kestrova'" \
  -draw "text 108,104 'Updater'"

# Wizard page dots (12 x 12): another page, the page shown.
im -size 12x12 xc:none -fill 'rgb(200,200,200)' -draw "circle 5.5,5.5 5.5,1" PNG32:"$tmp/dot0.png"
im -size 12x12 xc:none -fill "$ORANGE" -draw "circle 5.5,5.5 5.5,0" PNG32:"$tmp/dot1.png"
strip il_bile.png "$tmp/dot0.png" "$tmp/dot1.png"

# --- popup and hint ----------------------------------------------------------------------------------
save popup_background.png -size 293x144 gradient:"$ORANGE_LIGHT"-"$ORANGE_DARK" -fill white \
  -font "$BOLD" -pointsize 16 -draw "text 150,40 'Kestrova'" -font "$FONT" -pointsize 10 \
  -draw "text 152,54 'Updater'"
# arc_segments <from> <to>: an open arc of radius 43 around the arrows' centre as short lines, in degrees
# clockwise from the right (ImageMagick 6 closes stroked arcs and paths with a chord across the count).
arc_segments() {
  awk -v a0="$1" -v a1="$2" 'BEGIN { pi = atan2(0, -1); for (i = 0; i < 24; i++) {
    t0 = (a0 + (a1 - a0) * i / 24) * pi / 180; t1 = (a0 + (a1 - a0) * (i + 1) / 24) * pi / 180
    printf "line %.1f,%.1f %.1f,%.1f ", 53 + 43 * cos(t0), 53 + 43 * sin(t0), 53 + 43 * cos(t1), 53 + 43 * sin(t1) } }'
}
save popup_arrows.png -size 106x106 xc:none -fill none -stroke 'rgba(255,255,255,0.9)' -strokewidth 9 \
  -draw "stroke-linecap round $(arc_segments 200 340) $(arc_segments 20 160)" \
  -stroke none -fill 'rgba(255,255,255,0.9)' \
  -draw "polygon 86,14 100,40 72,36" -draw "polygon 20,92 6,66 34,70"
save popup_close_tab.png -size 26x22 xc:none -fill "$DARK" -draw "roundrectangle 0,-6 31,21 6,6"
save popup_close.png -size 16x15 xc:none -stroke white -strokewidth 2 -draw "line 4,3 11,10" -draw "line 11,3 4,10"
# Hint bubble (216 x 141): pure red corners are cut away by the window. The outline is drawn without
# smoothing, so that no reddish blend of it stays around the cut corners.
save hint_bubble.png -size 216x141 'xc:rgb(255,0,0)' -fill 'rgb(255,214,120)' -stroke "$ORANGE_DARK" \
  +antialias -draw "roundrectangle 0,0 215,140 14,14" -antialias -stroke "$DARK" -strokewidth 2 -draw "line 201,7 209,15" \
  -draw "line 209,7 201,15"
save hint_comment.png -size 26x24 xc:none -fill "$BLUE" -draw "roundrectangle 1,1 24,17 4,4" \
  -draw "polygon 6,16 6,23 13,16" -fill white -draw "$(pixels 6 6 19 7)" -draw "$(pixels 6 11 16 12)"

# --- first-run wizard pages (763 x 598, JPEG) ---------------------------------------------------------
# The wizard shows them through a 761 x 540 notebook, so everything sits in the top 540 rows. Only the 2x
# pages are kept (the program halves them for 96 DPI): both sizes would not fit the program's size budget,
# and a halved 2x page is as sharp as a page drawn at 1x.
# jpeg <file> <im arguments...>: a page without metadata.
jpeg() {
  local file=$1
  shift
  [ "$SCALE" = 2 ] || return 0
  im "$@" -strip -quality "$JPEG_QUALITY" "$(named "$file")"
}
jpeg w1.jpg -size 763x598 xc:white \
  -fill "$ORANGE" -draw "$(pixels 0 0 762 200)" \
  -fill white -draw "roundrectangle 60,50 160,150 20,20" -fill "$ORANGE" -font "$BOLD" -pointsize 72 \
  -draw "text 84,128 'K'" -fill white -font "$BOLD" -pointsize 44 -draw "text 190,112 'Kestrova Updater'" \
  -font "$FONT" -pointsize 18 -draw "text 194,146 'Your applications, always up to date'" \
  -fill "$DARK" -font "$BOLD" -pointsize 26 -draw "text 60,262 'Welcome!'" \
  -font "$FONT" -pointsize 17 \
  -draw "text 60,305 'Kestrova Updater finds the applications installed on this computer,'" \
  -draw "text 60,333 'tells you when new versions come out and installs them for you.'" \
  -draw "text 60,385 'This short tour shows where everything is.'" \
  -fill "$GREY" -draw "text 60,437 'Use Next, or the arrow keys, to go on.'"
# The tour pages: screenshots of the real main window with the demo catalogue (res/art/shots, taken by
# capture.py from the program under Wine), each with a title, notes, and a red frame with an arrow around
# what a note names.
shots=$here/shots
# at <scale per mille> <x> <y> <window x> <window y>: where a point of a screenshot lands when the
# screenshot is scaled and placed at x, y.
at() { echo $(($2 + $4 * $1 / 1000)) $(($3 + $5 * $1 / 1000)); }
# arrow <x1> <y1> <x2> <y2>: a line that ends in its head at x2, y2.
arrow() {
  awk -v x1="$1" -v y1="$2" -v x2="$3" -v y2="$4" 'BEGIN {
    d = sqrt((x2 - x1) ^ 2 + (y2 - y1) ^ 2); ux = (x2 - x1) / d; uy = (y2 - y1) / d
    bx = x2 - 14 * ux; by = y2 - 14 * uy
    printf "stroke-width 3 line %d,%d %.1f,%.1f stroke-width 1 polygon %d,%d %.1f,%.1f %.1f,%.1f ",
      x1, y1, bx, by, x2, y2, bx - 6 * uy, by + 6 * ux, bx + 6 * uy, by - 6 * ux }'
}
# frame <x1> <y1> <x2> <y2>: a red frame around a part of a screenshot.
frame() { printf "fill none stroke-width 3 roundrectangle %d,%d %d,%d 6,6 fill '%s' " "$@" "$RED"; }
# note <x> <y> <lines...>: a note box as wide as its longest line (15 points, 22 pixels apart).
note() {
  local x=$1 y=$2 line width=0 w
  shift 2
  for line in "$@"; do
    w=$(convert -font "$FONT" -pointsize 15 label:"$line" -format %w info:)
    [ "$w" -gt "$width" ] && width=$w
  done
  printf "fill 'rgb(255,246,214)' stroke '%s' stroke-width 2 roundrectangle %d,%d %d,%d 10,10 " \
    "$ORANGE" "$x" "$y" $((x + width + 24)) $((y + 22 * $# + 14))
  printf "fill '%s' stroke none " "$DARK"
  local i=0
  for line in "$@"; do
    printf "text %d,%d '%s' " $((x + 12)) $((y + 27 + 22 * i)) "$line"
    i=$((i + 1))
  done
}
# shot <picture> <width> <x> <y>: im arguments that place a screenshot, scaled and framed.
shot() {
  printf '%s\n' \( "$shots/$1" -resize "$2x" -bordercolor 'rgb(190,190,190)' -border 1 \) -geometry "+$3+$4" -composite
}
# tour_page <file> <title> <marks> <notes> <im arguments of the pictures...>: a white page with the
# title, the pictures, the red marks (frames and arrows) and the notes over them.
tour_page() {
  local file=$1 title=$2 marks=$3 notes=$4
  shift 4
  [ "$SCALE" = 2 ] || return 0
  im -size 763x598 xc:white "$@" \
    -fill "$DARK" -font "$BOLD" -pointsize 24 -draw "text 24,44 '$title'" \
    -stroke "$RED" -fill "$RED" -draw "$marks" \
    -font "$FONT" -pointsize 15 -draw "$notes" \
    -strip -quality "$JPEG_QUALITY" "$(named "$file")"
}

# W2 and W3: the whole window 510 wide (scale 0.622) at 24, 64.
s=622
mapfile -t pic < <(shot main.png 510 24 64)
read -r gx1 gy1 <<<"$(at $s 24 64 8 120)"
read -r gx2 gy2 <<<"$(at $s 24 64 190 408)"
read -r rx1 ry1 <<<"$(at $s 24 64 194 124)"
read -r rx2 ry2 <<<"$(at $s 24 64 786 187)"
tour_page w2.jpg 'Your applications' \
  "$(frame "$gx1" "$gy1" "$gx2" "$gy2") $(arrow 130 480 $(((gx1 + gx2) / 2)) $((gy2 + 4))) \
   $(frame "$rx1" "$ry1" "$rx2" "$ry2") $(arrow 552 150 $((rx2 + 4)) $(((ry1 + ry2) / 2)))" \
  "$(note 552 96 'Every application of' 'the catalogue, with' 'the version you have' 'and its button:' \
     'Install, Update or' 'Reinstall.') \
   $(note 24 472 'The groups: pick one to see only its applications, or the latest news.')" \
  "${pic[@]}"

mapfile -t pic < <(shot main_ticked.png 510 24 64)
read -r bx1 by1 <<<"$(at $s 24 64 664 556)"
read -r bx2 by2 <<<"$(at $s 24 64 790 592)"
tour_page w3.jpg 'Updates in one click' \
  "$(frame "$rx1" "$ry1" "$rx2" "$ry2") $(arrow 552 150 $((rx2 + 4)) $(((ry1 + ry2) / 2))) \
   $(frame "$bx1" "$by1" "$bx2" "$by2") $(arrow 600 380 $(((bx1 + bx2) / 2)) $((by1 - 4)))" \
  "$(note 552 96 'Tick the applications' 'you want to update' '(the box at the start' 'of each row)...') \
   $(note 552 290 '...then press Install.' 'The button counts' 'the ticked ones.') \
   $(note 24 472 'Update on a row installs that one application at once.')" \
  "${pic[@]}"

# W4: the bell of the window and the popup beside the tray; the window 450 wide (scale 0.549).
s=549
mapfile -t pic < <(shot main.png 450 24 64; shot popup.png 293 450 370)
read -r ex1 ey1 <<<"$(at $s 24 64 652 96)"
read -r ex2 ey2 <<<"$(at $s 24 64 792 124)"
tour_page w4.jpg 'The bell and the tray' \
  "$(frame "$ex1" "$ey1" "$ex2" "$ey2") $(arrow 496 150 $((ex2 + 4)) $(((ey1 + ey2) / 2))) \
   $(frame 448 368 745 516) $(arrow 600 290 600 364)" \
  "$(note 496 96 'The bell counts the updates;' 'click it to tick them all.') \
   $(note 496 190 'Closed, the window waits in' 'the tray, checks on its own' 'and tells you here.')" \
  "${pic[@]}"
}

draw_pictures
SCALE=2 SUFFIX=_2x JPEG_QUALITY=80
draw_pictures

# The program's icon in every size Windows asks for up to 200 % (small icons 16 to 32, large ones 32 to
# 64, and 256 for the shell's large views), each drawn at its size.
sizes=(16 20 24 32 40 48 64 256)
icons=()
for size in "${sizes[@]}"; do
  SCALE=$(awk -v n="$size" 'BEGIN { print n / 48 }')
  program_icon "$tmp/icon_$size.png"
  icons+=("$tmp/icon_$size.png")
done
convert "${icons[@]}" "$out/kestrova.ico"

# Smaller PNG files where optipng is at hand (lossless; the committed outputs are what the build uses).
if command -v optipng >/dev/null; then optipng -quiet -o5 "$out"/*.png; fi
echo "pictures written to $out"
