# MOLVTest stand: 16 planes of 32 cells.
name molvtest
detid 4
planes 16
first_view X
cells_x 32
cells_y 32
cell_width 3.9
cell_depth 6.0
plane_pitch 6.6
beam_direction 0 0 1
planes_per_diblock 16
