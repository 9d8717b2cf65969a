; The one character page: pattern table 0 holds the background tiles, table 1 the sprites.
;
; Table 0:  $20-$5F  font on blue, red letters with a black shadow (the character codes)
;           $60-$7F  playfield pieces, named by the lower-case letters they stand for
;           $80-$9F  the big title letters, 2x2 cells each: tops $80-$8F, bottoms $90-$9F
;           $A0-$DF  font on black, green letters (character code + $80)

.include "pictures.inc"
.include "font.inc"

.segment "CHARS"
pat0:
    font $20, BLUE, RED, BLACK

; Playfield pieces.
    tile_slot pat0, 'b'             ; brick
    pic_begin 1, 1
    px "rrrrrrr#"
    px "rrrrrrr#"
    px "rrrrrrr#"
    px "########"
    px "rrr#rrrr"
    px "rrr#rrrr"
    px "rrr#rrrr"
    px "########"
    pic_end BLUE, RED, NO_SHADOW

    tile_slot pat0, 'f'             ; flower
    pic_begin 1, 1
    px "..r....."
    px ".r#r...."
    px "..r....."
    px "..g..r.."
    px "g.g.r#r."
    px ".gg..r.."
    px "..g.gg.."
    px "..g..g.."
    pic_end BLUE, RED, NO_SHADOW

    tile_slot pat0, 'g'             ; grass
    pic_begin 1, 1
    px "........"
    px "........"
    px "........"
    px "...g...."
    px ".g.g..g."
    px "..gg.g.."
    px "g.g.gg.g"
    px ".gggggg."
    pic_end BLUE, RED, NO_SHADOW

    tile_slot pat0, 'k'             ; black
    pic_begin 1, 1
    pic_end BLACK, RED, NO_SHADOW

    tile_slot pat0, 'o'             ; rock
    pic_begin 1, 1
    px "........"
    px "..####.."
    px ".#rr###."
    px "#r######"
    px "########"
    px "########"
    px ".######."
    px "........"
    pic_end BLUE, RED, NO_SHADOW

    tile_slot pat0, 's'             ; pebbles
    pic_begin 1, 1
    px "........"
    px "........"
    px "........"
    px "........"
    px "........"
    px "....#..."
    px ".#......"
    px "........"
    pic_end BLUE, RED, NO_SHADOW

    tile_slot pat0, 't'             ; a tree, 2x2: t u over v w
    pic_begin 2, 2
    px ".....gggggg....."
    px "...gggggggggg..."
    px "..gggggggggrgg.."
    px ".gggrggggggggggg"
    px ".ggggggggggggggg"
    px "gggggggggrgggggg"
    px "ggggggggggggggg."
    px ".ggrggggggggggg."
    px "..gggggggggggg.."
    px "...gggg##gggg..."
    px ".......##......."
    px ".......##......."
    px ".......##......."
    px "......####......"
    px "....g######.g..."
    px "...g.g.g..g.g.g."
    pic_end BLUE, RED, BLACK

; The title letters M I R T A L 3 2, red ringed with black.
    tile_slot pat0, $80
    pic_begin 16, 2
    pic_at 1, 1                     ; M
    px "xxx........xxx"
    px "xxxx......xxxx"
    px "xxxxx....xxxxx"
    px "xxxxxx..xxxxxx"
    px "xxx.xxxxxx.xxx"
    px "xxx..xxxx..xxx"
    px "xxx...xx...xxx"
    px "xxx........xxx"
    px "xxx........xxx"
    px "xxx........xxx"
    px "xxx........xxx"
    px "xxx........xxx"
    px "xxx........xxx"
    px "xxx........xxx"
    pic_at 17, 1                    ; I
    px "..xxxxxxxxxx.."
    px "..xxxxxxxxxx.."
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    px "..xxxxxxxxxx.."
    px "..xxxxxxxxxx.."
    pic_at 33, 1                    ; R
    px "xxxxxxxxxxx..."
    px "xxxxxxxxxxxx.."
    px "xxx......xxxx."
    px "xxx.......xxx."
    px "xxx.......xxx."
    px "xxx......xxxx."
    px "xxxxxxxxxxxx.."
    px "xxxxxxxxxxx..."
    px "xxx....xxxx..."
    px "xxx.....xxxx.."
    px "xxx......xxxx."
    px "xxx.......xxxx"
    px "xxx........xxx"
    px "xxx........xxx"
    pic_at 49, 1                    ; T
    px "xxxxxxxxxxxxxx"
    px "xxxxxxxxxxxxxx"
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    px ".....xxxx....."
    pic_at 65, 1                    ; A
    px ".....xxxx....."
    px "....xxxxxx...."
    px "...xxxxxxxx..."
    px "..xxxx..xxxx.."
    px ".xxxx....xxxx."
    px "xxxx......xxxx"
    px "xxx........xxx"
    px "xxx........xxx"
    px "xxxxxxxxxxxxxx"
    px "xxxxxxxxxxxxxx"
    px "xxx........xxx"
    px "xxx........xxx"
    px "xxx........xxx"
    px "xxx........xxx"
    pic_at 81, 1                    ; L
    px "xxx..........."
    px "xxx..........."
    px "xxx..........."
    px "xxx..........."
    px "xxx..........."
    px "xxx..........."
    px "xxx..........."
    px "xxx..........."
    px "xxx..........."
    px "xxx..........."
    px "xxx..........."
    px "xxx..........."
    px "xxxxxxxxxxxxxx"
    px "xxxxxxxxxxxxxx"
    pic_at 97, 1                    ; 3
    px "..xxxxxxxxx..."
    px ".xxxxxxxxxxx.."
    px "xxxx.....xxxx."
    px "xxx.......xxx."
    px "..........xxx."
    px ".........xxxx."
    px ".....xxxxxxx.."
    px ".....xxxxxxx.."
    px ".........xxxx."
    px "..........xxx."
    px "xxx.......xxx."
    px "xxxx.....xxxx."
    px ".xxxxxxxxxxx.."
    px "..xxxxxxxxx..."
    pic_at 113, 1                   ; 2
    px "..xxxxxxxxx..."
    px ".xxxxxxxxxxx.."
    px "xxxx.....xxxx."
    px "xxx.......xxx."
    px "..........xxx."
    px ".........xxxx."
    px ".......xxxxx.."
    px ".....xxxxx...."
    px "...xxxxx......"
    px "..xxxx........"
    px ".xxxx........."
    px "xxxx.........."
    px "xxxxxxxxxxxxx."
    px "xxxxxxxxxxxxx."
    pic_end BLUE, RED, NO_SHADOW, BLACK

    font $A0, BLACK, GREEN, NO_SHADOW

; Sprites. Every sprite shows as a whole 8x8 square, so their paper is the blue of the
; playfield floor.
    tile_slot pat0, $100
pat1 = pat0 + $1000

    tile_slot pat1, SPR_PLAYER
    pic_begin 1, 1
    px "..####.."
    px ".#rrrr#."
    px ".#rr#g#."
    px ".#rrrr#."
    px "..####.."
    px ".#gggg#."
    px "..#..#.."
    px ".##..##."
    pic_end BLUE, RED, NO_SHADOW

    tile_slot pat1, SPR_PLAYER_WAVE
    pic_begin 1, 1
    px "..####.#"
    px ".#rrrr#r"
    px ".#rr#g#r"
    px ".#rrrr#r"
    px "..####r."
    px ".#ggggr."
    px "..#..#.."
    px ".##..##."
    pic_end BLUE, RED, NO_SHADOW

    tile_slot pat1, SPR_BALL_RED
    pic_begin 1, 1
    px "..####.."
    px ".#rrrr#."
    px "#rr..rr#"
    px "#r.rrrr#"
    px "#rrrrrr#"
    px "#rrrrrr#"
    px ".#rrrr#."
    px "..####.."
    pic_end BLUE, RED, NO_SHADOW

    tile_slot pat1, SPR_BALL_GREEN
    pic_begin 1, 1
    px "..####.."
    px ".#gggg#."
    px "#gg..gg#"
    px "#g.gggg#"
    px "#gggggg#"
    px "#gggggg#"
    px ".#gggg#."
    px "..####.."
    pic_end BLUE, RED, NO_SHADOW

    tile_slot pat1, SPR_BIRD_UP     ; a bird facing right, wings up and down
    pic_begin 1, 1
    px ".#......"
    px ".##....."
    px ".#r#.##."
    px "..#r#rg#"
    px "##rrrrr."
    px ".######."
    pic_end BLUE, RED, NO_SHADOW

    tile_slot pat1, SPR_BIRD_DOWN
    pic_begin 1, 1
    px "........"
    px "........"
    px ".....##."
    px "...##rg#"
    px "##rrrrr."
    px ".##r###."
    px "..#r#..."
    px "..##...."
    pic_end BLUE, RED, NO_SHADOW

    tile_slot pat1, SPR_COIN_A
    pic_begin 1, 1
    px "..####.."
    px ".#rrrr#."
    px "#rr##rr#"
    px "#r#rr#r#"
    px "#r#rr#r#"
    px "#rr##rr#"
    px ".#rrrr#."
    px "..####.."
    pic_end BLUE, RED, NO_SHADOW

    tile_slot pat1, SPR_COIN_B
    pic_begin 1, 1
    px "...##..."
    px "..#rr#.."
    px "..#rr#.."
    px "..#rr#.."
    px "..#rr#.."
    px "..#rr#.."
    px "..#rr#.."
    px "...##..."
    pic_end BLUE, RED, NO_SHADOW

    tile_slot pat1, SPR_GHOST
    pic_begin 1, 1
    px "..####.."
    px ".#gggg#."
    px "#g#gg#g#"
    px "#gggggg#"
    px "#gggggg#"
    px "#gggggg#"
    px "#g#gg#g#"
    px ".#.##.#."
    pic_end BLUE, RED, NO_SHADOW

    tile_slot pat1, $100
