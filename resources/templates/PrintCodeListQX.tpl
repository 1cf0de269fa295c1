report "Cost Code Listing" type=PrintCodeListQX order="JCD:CostCode" copies=1 paper=letter orientation=portrait margins=500,500,500,500 font="Arial",8,0 {
  header height=700 {
    field use=CompanyName picture=@s50 at=0,0,4500,240 font="Arial",11,1
    string "Cost Code Listing" at=0,260,3000,200 font="Arial",9,1
    string "Page <#> of <##>" at=5500,260,2000,200 align=right
    string "Cost Code" at=0,480,1000,180 font="Arial",8,1
    string "Description" at=1100,480,4000,180 font="Arial",8,1
    string "Unit" at=5200,480,800,180 font="Arial",8,1
    line at=0,680,7500,0
  }
  detail height=200 {
    field use=JCD:CostCode picture=@s10 at=0,0,1000,180
    field use=JCD:Description picture=@s60 at=1100,0,4000,180
    field use=JCD:MaterialUnit picture=@s5 at=5200,0,800,180
  }
  footer report height=260 {
    line at=0,20,7500,0
    total "JCD:CostCode" function=count reset=report picture=@n6 at=0,60,1000,180
    string "cost codes" at=1100,60,2000,180
  }
}
