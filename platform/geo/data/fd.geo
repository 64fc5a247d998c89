# Far detector: 896 planes of 384 cells, cells about 15 m long.
name fd
detid 2
planes 896
first_view X
cells_x 384
cells_y 384
cell_width 3.9
cell_depth 6.0
plane_pitch 6.6
beam_direction 0 0 1
planes_per_diblock 64
