# KIRP prototype: 64 planes of 64 cells.
name kirp
detid 3
planes 64
first_view X
cells_x 64
cells_y 64
cell_width 3.9
cell_depth 6.0
plane_pitch 6.6
beam_direction 0 0 1
planes_per_diblock 64
